// How the BGI text settings become a font request and alignment flags: the fixed tables of
// faces, pitch and family, weights and sizes per font number, and of alignments per
// justification.
//
// Values outside the tables are never used as indexes: a font number outside 0-10, a character
// size outside 0-10 and a justification outside 0-2 are looked up as the nearest valid value
// (font 11 as 10, font -1 as 0, size -5 as 0, justification 3 as 2). A user-size divisor of 0
// counts as a factor of 1, and sizes beyond the int range are held at its ends (the font engine
// bounds them further).
#pragma once

#include <cstdint>

#include "text/font_request.h"

namespace rastelle::text {

inline constexpr int kBgiFontCount = 11;  // fonts 0 to 10
inline constexpr int kBgiSizeCount = 11;  // character sizes 0 (user size) to 10

struct BgiFontFace {
  const char* font_name;
  int font_family;  // pitch and family
  int font_weight;
};

struct CellSize {
  int width;
  int height;
};

// font_name, font_family and font_weight of a font number.
const BgiFontFace& bgi_font_face(int font);
// font_metrics: the width and height asked for at a font number and character size.
CellSize bgi_font_metrics(int font, int char_size);

// The platform font request that a window's text settings make.
struct BgiTextStyle {
  int font = 0;
  int direction = 0;
  int char_size = 1;
  int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
};
FontRequest bgi_font_request(const BgiTextStyle& style);

// The alignment flags for a direction and a justification, without the update-position flag.
std::uint32_t bgi_text_alignment(int direction, int horiz, int vert);

}  // namespace rastelle::text
