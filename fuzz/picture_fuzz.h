// What the picture decoder fuzzers share: a pixel cap that keeps each run fast, and what is
// done with a decoded picture: every pixel read, and the picture drawn into a small page.
#pragma once

#include <cstdint>
#include <optional>

#include "image/picture.h"
#include "image/picture_file.h"
#include "platform/raster/device_context.h"

namespace rastelle::fuzz {

// Pictures up to 2^16 pixels (256 KiB) are decoded; the library's own cap is 2^28. Larger
// pictures reach no other code and only make each run slower: mutations of the seeds claim
// large sizes all the time, and at 2^22 pixels the BMP and JPEG fuzzers ran 7 to 20 times
// slower for less coverage.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 16;

inline void draw(std::optional<image::Picture> picture) {
  if (!picture) return;
  static raster::Surface page;
  if (page.width() == 0) page.allocate(48, 32);
  raster::DeviceContext dc;
  dc.surface = &page;
  image::LoadedPicture loaded;
  loaded.pixels = std::move(picture);
  const image::Picture& p = *loaded.pixels;
  std::uint32_t sum = 0;
  for (int y = 0; y < p.pixels.height(); ++y)
    for (int x = 0; x < p.pixels.width(); ++x)
      sum += p.pixels.row(y)[x];
  [[maybe_unused]] static volatile std::uint32_t sink;
  sink = sum;
  // At its natural size from just outside the corner, then squeezed into a few pixels.
  image::draw_picture(dc, -1, -1, p.pixels.width(), p.pixels.height(), loaded);
  image::draw_picture(dc, 3, 2, 5, 3, loaded);
}

}  // namespace rastelle::fuzz
