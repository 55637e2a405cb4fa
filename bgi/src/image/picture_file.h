// Picture files for readimagefile: read whole, a decoder chosen by their bytes (never by their
// name), decoded away from any lock straight into the part of the target rectangle that the page
// shows, then drawn onto the page through the raster layer. A metafile is read and checked away
// from the lock and played into the page under it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/metafile/metafile.h"
#include "image/picture.h"
#include "platform/raster/device_context.h"
#include "platform/raster/geometry.h"
#include "platform/raster/surface.h"

namespace rastelle::image {

// One row of the decoder table: a test of the file's first bytes and the decoder it chooses.
struct PictureFormat {
  const char* name;
  bool (*sniff)(std::span<const std::uint8_t> bytes);
  // The row decoder (picture.h); null for metafiles, which are read whole and played.
  bool (*decode_rows)(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink);
};

// Every format that readimagefile reads, in the order their signatures are tried.
std::span<const PictureFormat> picture_formats();
// The first format whose signature the bytes carry, or null.
const PictureFormat* find_picture_format(std::span<const std::uint8_t> bytes);

// A picture file decoded whole: pixels at their natural size, or a metafile to play.
struct LoadedPicture {
  std::optional<Picture> pixels;
  std::unique_ptr<const Metafile> metafile;
  explicit operator bool() const { return pixels.has_value() || metafile != nullptr; }
};

// The picture in the bytes, by the first format whose signature they carry; empty when none
// does or that format's decoder cannot read them.
LoadedPicture decode_picture(std::span<const std::uint8_t> bytes);

enum class FileRead { kRead, kUnreadable, kNoMemory };

// Reads the whole of a regular file into bytes. kUnreadable for a file that cannot be opened
// or read completely, or that is not a regular file (a pipe or device never ends or blocks);
// kNoMemory when its bytes cannot be held (more than kMaxPictureFileBytes, or memory is short).
FileRead read_picture_file(const std::string& path, std::vector<std::uint8_t>& bytes);
inline constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

// Where readimagefile draws: the rectangle whose upper-left corner is (left, top), width x
// height pixels (logical coordinates; the page's origin and clip apply).
struct PictureTarget {
  std::int64_t left = 0, top = 0, width = 0, height = 0;
};

// A picture decoded into the part of its target that a page of some size, origin and clip
// shows: it holds that part's pixels (stretched by nearest pixel, with their opacity) and no
// more, whatever the size of the picture.
class StagedPicture {
 public:
  StagedPicture(const raster::DeviceContext& page, const PictureTarget& target);

  // Decodes the bytes of a picture of a raster format into the visible part. False when the
  // bytes hold no picture that format reads (or one over max_pixels), or when nothing of the
  // target is visible.
  bool decode(const PictureFormat& format, std::span<const std::uint8_t> bytes,
              std::int64_t max_pixels = kMaxPicturePixels);
  // Whether the page still has the size, origin and clip that the picture was decoded for.
  bool fits(const raster::DeviceContext& page) const;
  // Draws the decoded part onto the page: transparent pixels leave it as it was, partly
  // transparent ones are blended over it.
  void draw_onto(raster::DeviceContext& page) const;

 private:
  class Sink;

  struct Geometry {
    int width = 0, height = 0;
    raster::Point origin{};
    bool has_clip = false;
    raster::Rect clip{};
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };
  static Geometry geometry_of(const raster::DeviceContext& page);

  Geometry geometry_;
  PictureTarget target_;
  raster::Rect visible_{};  // device coordinates
  raster::Surface pixels_;  // the visible part, once decoded
  bool decoded_ = false;
};

}  // namespace rastelle::image
