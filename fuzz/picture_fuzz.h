// What the picture decoder fuzzers share: a pixel cap that keeps each run fast, and what is
// done with the input: decoded whole, every pixel read and the picture drawn into a small page;
// and decoded straight into part of that page, as readimagefile decodes, then drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "image/picture.h"
#include "image/picture_file.h"
#include "platform/raster/device_context.h"

namespace rastelle::fuzz {

// Pictures up to 2^22 pixels (16 MiB) are decoded; the library's own cap is 2^28, which only
// makes each run slower without reaching other code.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 22;

inline raster::Surface& page() {
  static raster::Surface surface;
  if (surface.width() == 0) surface.allocate(48, 32);
  return surface;
}

inline void draw(std::optional<image::Picture> picture) {
  if (!picture) return;
  raster::DeviceContext dc;
  dc.surface = &page();
  image::LoadedPicture loaded;
  loaded.pixels = std::move(picture);
  const image::Picture& p = *loaded.pixels;
  std::uint32_t sum = 0;
  for (int y = 0; y < p.pixels.height(); ++y)
    for (int x = 0; x < p.pixels.width(); ++x)
      sum += p.pixels.row(y)[x];
  static volatile std::uint32_t sink;
  sink = sum;
  // At its natural size from just outside the corner, then squeezed into a few pixels.
  image::draw_picture(dc, {-1, -1, p.pixels.width(), p.pixels.height()}, loaded);
  image::draw_picture(dc, {3, 2, 5, 3}, loaded);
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
