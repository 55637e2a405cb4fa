/*
 * Chooses the brush for a fill style number or a user's own bitmap. Solid and hatched brushes are
 * built with a colour, but bitmap brushes get bits alone and depend on the page's colours when
 * they paint. A shape painted with one must therefore set the page's text colour first.
 */
#include "draw/fill_brushes.h"

namespace rastelle {
namespace {

using Rows = std::array<std::uint8_t, 8>;

// Bitmap rows of the pattern styles: a 0 bit is painted in the text colour, a 1 bit in the
// background colour.
constexpr Rows kSlashRows = {0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F};
// Each row is the one above rotated right by one bit, so the band of three 0 bits continues
// without a break from one tile to the next.
constexpr Rows kBackslashRows = {0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1};
constexpr Rows kInterleaveRows = {0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC};
// Four pixels of the 8 by 8 tile are painted here, and eight in kCloseDotRows.
constexpr Rows kWideDotRows = {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF};
constexpr Rows kCloseDotRows = {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF};

}  // namespace

std::optional<raster::Brush> brush_for_fill_style(std::int32_t style, raster::Pixel fill,
                                                  raster::Pixel background) {
  using raster::Brush;
  using raster::Hatch;
  switch (style) {
    case 0:
      return Brush::solid(background);
    case 1:
      return Brush::solid(fill);
    case 2:
      return Brush::hatched(Hatch::kHorizontal, fill);
    case 3:
      return Brush::hatched(Hatch::kBackwardDiagonal, fill);
    case 4:
      return Brush::patterned(kSlashRows);
    case 5:
      return Brush::patterned(kBackslashRows);
    case 6:
      return Brush::hatched(Hatch::kForwardDiagonal, fill);
    case 7:
      return Brush::hatched(Hatch::kCross, fill);
    case 8:
      return Brush::hatched(Hatch::kDiagonalCross, fill);
    case 9:
      return Brush::patterned(kInterleaveRows);
    case 10:
      return Brush::patterned(kWideDotRows);
    case 11:
      return Brush::patterned(kCloseDotRows);
    default:
      // This includes kUserFill, whose brush needs the rows and comes from the function below.
      return std::nullopt;
  }
}

raster::Brush brush_for_user_pattern(const std::array<std::uint8_t, 8>& rows) {
  Rows bitmap{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // User rows mark painted pixels with 1 and brush bitmaps with 0, so 0x81 becomes 0x7E.
    bitmap[i] = static_cast<std::uint8_t>(rows[i] ^ 0xFFu);
  }
  return raster::Brush::patterned(bitmap);
}

}  // namespace rastelle
