// The brushes of the BGI fill styles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/raster/brush.h"

namespace rastelle {

inline constexpr int kUserFill = 12;

// The brush of fill styles 0-11: style 0 is solid in the background colour, 1 solid in the fill
// colour, the hatches are drawn in the fill colour over the background colour, and the pattern
// styles paint their pixels in the page's text colour (which the filled shapes set to the fill
// colour while they paint) and their gaps in the background colour. Empty for any other style.
std::optional<raster::Brush> brush_for_fill_style(std::int32_t style, raster::Pixel fill,
                                                  raster::Pixel background);

// The pattern brush of a user pattern: one byte per row, top row first, most significant bit
// leftmost, a 1 bit painted in the fill colour.
raster::Brush brush_for_user_pattern(const std::array<std::uint8_t, 8>& rows);

}  // namespace rastelle
