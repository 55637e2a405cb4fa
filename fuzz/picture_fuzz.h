// What the picture decoder fuzzers share: a pixel cap that keeps each run fast, and what is
// done with the input: decoded whole, every pixel read; and decoded straight into part of a
// small page, as readimagefile decodes, then drawn onto it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "image/picture.h"
#include "image/picture_file.h"
#include "platform/raster/device_context.h"

namespace rastelle::fuzz {

// Pictures up to 2^16 pixels (256 KiB) are decoded; the library's own cap is 2^28. Larger
// pictures reach no other code and only make each run slower: mutations of the seeds claim
// large sizes all the time, and at 2^22 pixels the BMP and JPEG fuzzers ran 7 to 20 times
// slower for less coverage.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 16;

inline raster::Surface& page() {
  static raster::Surface surface;
  if (surface.width() == 0) surface.allocate(48, 32);
  return surface;
}

// Every pixel of a picture decoded whole is read.
inline void draw(std::optional<image::Picture> picture) {
  if (!picture) return;
  std::uint32_t sum = 0;
  for (int y = 0; y < picture->pixels.height(); ++y)
    for (int x = 0; x < picture->pixels.width(); ++x)
      sum += picture->pixels.row(y)[x];
  [[maybe_unused]] static volatile std::uint32_t sink;
  sink = sum;
}

// The picture decoded straight into the visible part of a target, on a page with an origin and
// a clip, as readimagefile decodes it, then drawn. The target runs off the page on two sides;
// pictures larger than it are squeezed, smaller ones stretched.
using RowDecoder = bool (*)(std::span<const std::uint8_t>, std::int64_t, image::RowSink&);
inline void draw_staged(std::span<const std::uint8_t> bytes, RowDecoder decoder) {
  const image::PictureFormat format{"fuzzed", nullptr, decoder};
  raster::DeviceContext dc;
  dc.surface = &page();
  dc.origin = raster::Point{3, 2};
  dc.has_clip = true;
  dc.clip = raster::Rect{1, 1, 40, 30};
  image::StagedPicture staged(dc, image::PictureTarget{-6, -4, 41, 27});
  if (staged.decode(format, bytes, kMaxPixels)) staged.draw_onto(dc);
}

}  // namespace rastelle::fuzz
