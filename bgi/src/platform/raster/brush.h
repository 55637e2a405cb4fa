// Brushes: how the insides of shapes and filled rectangles are painted.
#pragma once

#include <array>
#include <cstdint>

#include "platform/raster/pixel.h"

namespace rastelle::raster {

// The six hatches: one line in every eight pixels, in the brush colour; the gaps take the
// device context's background colour.
enum class Hatch : std::uint8_t {
  kHorizontal = 0,
  kVertical = 1,
  kForwardDiagonal = 2,   // lines falling to the right: "\"
  kBackwardDiagonal = 3,  // lines rising to the right: "/"
  kCross = 4,             // horizontal and vertical
  kDiagonalCross = 5,
};

struct Brush {
  enum class Kind : std::uint8_t { kSolid, kHatch, kPattern };

  Kind kind = Kind::kSolid;
  Pixel color = 0x00FFFFFF;  // solid and hatch brushes
  Hatch hatch = Hatch::kHorizontal;
  // 8 x 8 monochrome pattern, top row first, most significant bit leftmost: 0 bits paint in the
  // device context's text colour, 1 bits in its background colour.
  std::array<std::uint8_t, 8> pattern{};

  static Brush solid(Pixel color) { return Brush{Kind::kSolid, color, Hatch::kHorizontal, {}}; }
  static Brush hatched(Hatch hatch, Pixel color) { return Brush{Kind::kHatch, color, hatch, {}}; }
  static Brush patterned(const std::array<std::uint8_t, 8>& rows) {
    return Brush{Kind::kPattern, 0, Hatch::kHorizontal, rows};
  }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Hatches and patterns tile from the surface's top-left pixel: device pixel (x, y) takes row
// y mod 8 and bit x mod 8, wherever the shape lies. True when the brush paints that pixel in its
// foreground (the brush colour of a hatch, the text colour of a pattern).
bool brush_foreground_at(const Brush& brush, std::int64_t x, std::int64_t y);

}  // namespace rastelle::raster
