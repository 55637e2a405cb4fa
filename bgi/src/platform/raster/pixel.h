// Pixel and colour formats of the raster layer.
#pragma once

#include <cstdint>

namespace rastelle::raster {

// A surface pixel: in memory blue, green, red, then a tag byte that carries no colour. Read as a
// little-endian 32-bit word it is 0xTTRRGGBB, the layout of X11 TrueColor visuals, whose
// screens ignore the top byte.
//
// The tag is the drawing layer's: it names the palette entry that drew the pixel (entry + 1, 0
// for none). This layer only carries it. Writes that copy a colour (spans, single pixels, text,
// copy transfers) store the colour's tag with it, so a tagged write is still one 32-bit store;
// writes that combine the old pixel with a colour (XOR, OR, AND, NOT) leave tag 0, since their
// result is no palette entry's colour. Reads of a colour (get_pixel, flood fill borders) ignore
// the tag.
using Pixel = std::uint32_t;

// The colour format of the drawing calls: 0x00BBGGRR, red in the low byte.
using Rgb = std::uint32_t;

// What get_pixel answers for a point outside the surface or the clip rectangle.
inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;

// The tag byte of a pixel, and the colour bytes.
inline constexpr Pixel kTagMask = 0xFF000000u;
inline constexpr Pixel kColourMask = 0x00FFFFFFu;
inline constexpr int kTagShift = 24;

constexpr Pixel pixel_with_tag(Pixel colour, std::uint32_t tag) {
  return (colour & kColourMask) | (tag << kTagShift);
}
constexpr std::uint32_t pixel_tag(Pixel pixel) {
  return pixel >> kTagShift;
}

constexpr Pixel pixel_from_rgb(Rgb rgb) {
  return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// Drops the tag.
constexpr Rgb rgb_from_pixel(Pixel pixel) {
  return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

}  // namespace rastelle::raster
