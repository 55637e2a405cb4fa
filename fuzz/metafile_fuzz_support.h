// What both metafile fuzzers do with their input: bytes that do not start like a metafile get
// a fixed header in front, so that mutations reach the records; whatever reads is played into
// a small page whose origin and target rectangle make the player clip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/metafile/metafile.h"
#include "platform/raster/surface.h"

namespace rastelle::fuzzing {

inline void read_and_play(std::span<const std::uint8_t> input,
                          std::span<const std::uint8_t> header) {
  std::vector<std::uint8_t> bytes;
  if (!image::looks_like_metafile(input)) {
    bytes.assign(header.begin(), header.end());
    bytes.insert(bytes.end(), input.begin(), input.end());
    input = bytes;
  }
  const auto picture = image::read_metafile(input);
  if (!picture) return;
  raster::Surface surface;
  if (!surface.allocate(48, 40)) return;
  raster::DeviceContext page;
  page.surface = &surface;
  page.origin = raster::Point{2, 3};
  image::play_metafile(*picture, page, raster::Rect{-4, 1, 40, 36});
}

}  // namespace rastelle::fuzzing
