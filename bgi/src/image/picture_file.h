// Picture files for readimagefile: read whole, chosen a decoder by their bytes (never by their
// name), decoded away from any lock, then drawn stretched into a page.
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

namespace rastelle::image {

// A picture file ready to draw: pixels, or a metafile to play.
struct LoadedPicture {
  std::optional<Picture> pixels;
  std::unique_ptr<const Metafile> metafile;
  explicit operator bool() const { return pixels.has_value() || metafile != nullptr; }
};

// One row of the decoder table: a test of the file's first bytes and the decoder it chooses.
struct PictureFormat {
  const char* name;
  bool (*sniff)(std::span<const std::uint8_t> bytes);
  LoadedPicture (*decode)(std::span<const std::uint8_t> bytes);
};

// Every format that readimagefile reads, in the order their signatures are tried.
std::span<const PictureFormat> picture_formats();

// The picture in the bytes, by the first format whose signature they carry; empty when none
// does or that format's decoder cannot read them.
LoadedPicture decode_picture(std::span<const std::uint8_t> bytes);

enum class FileRead { kRead, kUnreadable, kNoMemory };

// Reads the whole of a regular file into bytes. kUnreadable for a file that cannot be opened
// or read completely, or that is not a regular file (a pipe or device never ends or blocks);
// kNoMemory when its bytes cannot be held (more than kMaxPictureFileBytes, or memory is short).
FileRead read_picture_file(const std::string& path, std::vector<std::uint8_t>& bytes);
inline constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

// Draws the picture stretched to fill the rectangle whose upper-left corner is (left, top),
// width x height pixels (logical coordinates; the page's origin and clip apply). Pixels are
// sampled at the nearest source pixel, so the cost follows the visible part of the rectangle
// whatever its size. Transparent pixels leave the page as it was; partly transparent ones are
// blended over it. A metafile is played so that its frame fills the rectangle.
void draw_picture(raster::DeviceContext& page, std::int64_t left, std::int64_t top,
                  std::int64_t width, std::int64_t height, const LoadedPicture& picture);

}  // namespace rastelle::image
