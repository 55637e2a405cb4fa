// Dash patterns of the line styles: the four predefined ones and the conversion of a 16-bit user
// pattern into dash and gap lengths.
#pragma once

#include <cstdint>

#include "platform/raster/pen.h"

namespace rastelle {

// A dash pattern: count entries (2 to 16) of lengths in pixels, dash first, then gap, and so on.
using DashStyle = raster::DashPattern;

extern const DashStyle SOLID;   // 16, 0
extern const DashStyle DOTTED;  // 3, 4
extern const DashStyle CENTER;  // 3, 4, 7, 4
extern const DashStyle DASHED;  // 7, 4

// The dash pattern of the low 16 bits of a user pattern, read from bit 0 upwards. The pattern
// starts at the lowest 1 bit; the 0 bits below it join the final gap. A run of k 1 bits becomes a
// dash of k - 1 (the pen's square caps add the last pixel back) and a run of m 0 bits a gap of
// m + 1. Pattern 0 gives a dash of 0 and a gap of 16.
DashStyle user_dash_style(std::uint32_t pattern);

// The dash pattern of the current window's user pattern.
DashStyle CreateUserStyle();

// The dash pattern of line styles 0-4 (style 4 from the user pattern); null for any other style.
const DashStyle* dash_style_for(std::int32_t line_style, std::uint32_t pattern,
                                DashStyle& user_scratch);

}  // namespace rastelle
