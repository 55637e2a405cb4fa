// Pixel and colour formats of the raster layer.
#pragma once

#include <cstdint>

namespace rastelle::raster {

// A surface pixel: in memory blue, green, red, then a byte that carries no colour. Read as a
// little-endian 32-bit word it is 0xXXRRGGBB, the layout of X11 TrueColor visuals.
using Pixel = std::uint32_t;

// The colour format of the drawing calls: 0x00BBGGRR, red in the low byte.
using Rgb = std::uint32_t;

// What get_pixel answers for a point outside the surface or the clip rectangle.
inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;

// The byte of a pixel that carries no colour.
inline constexpr Pixel kUnusedByteMask = 0xFF000000u;

constexpr Pixel pixel_from_rgb(Rgb rgb) {
  return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// Drops the byte without colour.
constexpr Rgb rgb_from_pixel(Pixel pixel) {
  return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

}  // namespace rastelle::raster
