// Windows metafiles (placeable and plain) and enhanced metafiles: recognised by their bytes,
// checked whole before anything is drawn, then played into a page so that the picture's frame
// fills a target rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/raster/device_context.h"
#include "platform/raster/geometry.h"

namespace rastelle::image {

namespace metafile {
struct Program;
}

// A checked record stream, ready to play. Made only by read_metafile.
class Metafile {
 public:
  explicit Metafile(std::unique_ptr<const metafile::Program> program);
  ~Metafile();
  Metafile(const Metafile&) = delete;
  Metafile& operator=(const Metafile&) = delete;

  const metafile::Program& program() const { return *program_; }

 private:
  std::unique_ptr<const metafile::Program> program_;
};

// True when the bytes start like a WMF (placeable or plain) or an EMF file.
bool looks_like_metafile(std::span<const std::uint8_t> bytes);

// Reads and checks every record of the file; null when the file is not a metafile we can play
// (damaged, too large, or with nothing we draw).
std::unique_ptr<const Metafile> read_metafile(std::span<const std::uint8_t> bytes);

// Draws the picture into `page` (its origin and clip apply) so that its frame fills the
// rectangle width x height pixels from (left, top) (logical coordinates), upright, aspect not
// kept; nothing is drawn outside that rectangle. A width or height below 1 draws nothing. The
// page's pen, brush and other settings are left as they were.
void play_metafile(const Metafile& picture, raster::DeviceContext& page, std::int64_t left,
                   std::int64_t top, std::int64_t width, std::int64_t height);
// The same for a target rectangle (right and bottom excluded).
inline void play_metafile(const Metafile& picture, raster::DeviceContext& page,
                          raster::Rect target) {
  play_metafile(picture, page, target.left, target.top, target.width(), target.height());
}

}  // namespace rastelle::image
