/*
 * Turns a font number, direction, character size and justification into a platform font request
 * and alignment flags. Faces and cell sizes sit in parallel tables indexed by font number, and
 * each index is clamped before use. bgi_font_request looks up the cell, applies the user factors
 * at size 0, then adds rotation and face attributes. bgi_text_alignment works apart from it, on
 * two small tables of its own. The tables are constant and no state is kept, so the calls need no
 * order.
 */
#include "text/bgi_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "text/text_render.h"

namespace rastelle::text {
namespace {

// The row position is the font number, so rows must stay in step with kMetrics. The request
// narrows font_family to eight bits, so the combined flags must fit in one byte.
constexpr BgiFontFace kFaces[kBgiFontCount] = {
    {"Console", kFixedPitch, kWeightBold},
    {"Times New Roman", kVariablePitch | kFamilyRoman, kWeightNormal},
    {"Small Fonts", kVariablePitch | kFamilyModern, kWeightNormal},
    {"MS Sans Serif", kVariablePitch, kWeightNormal},
    {"Arial", kVariablePitch | kFamilySwiss, kWeightNormal},
    {"Script", kVariablePitch | kFamilyScript, kWeightNormal},
    {"Times New Roman", kVariablePitch, kWeightNormal},
    {"Script", kVariablePitch | kFamilyScript, kWeightNormal},
    {"Courier New", kVariablePitch, kWeightNormal},
    {"Times New Roman", kVariablePitch, kWeightNormal},
    {"Courier New Bold", kVariablePitch, kWeightBold},
};

// Width x height per character size 0 to 10; size 0 is (0, 0) for every font.
constexpr CellSize kConsoleSizes[kBgiSizeCount] = {{0, 0},   {8, 8},   {16, 16}, {24, 24},
                                                   {32, 32}, {40, 40}, {48, 48}, {56, 56},
                                                   {64, 64}, {72, 72}, {80, 80}};
constexpr CellSize kTriplexSizes[kBgiSizeCount] = {{0, 0},   {13, 18}, {14, 20}, {16, 23},
                                                   {22, 31}, {29, 41}, {36, 51}, {44, 62},
                                                   {55, 77}, {66, 93}, {88, 124}};
constexpr CellSize kSmallSizes[kBgiSizeCount] = {{0, 0},   {3, 5},   {4, 6},   {4, 6},
                                                 {6, 9},   {8, 12},  {10, 15}, {12, 18},
                                                 {15, 22}, {18, 27}, {24, 36}};
constexpr CellSize kSansSizes[kBgiSizeCount] = {{0, 0},   {11, 19}, {12, 21}, {14, 24},
                                                {19, 32}, {25, 42}, {31, 53}, {38, 64},
                                                {47, 80}, {57, 96}, {76, 128}};
constexpr CellSize kGothicSizes[kBgiSizeCount] = {{0, 0},   {13, 19}, {14, 21}, {16, 24},
                                                  {22, 32}, {29, 42}, {36, 53}, {44, 64},
                                                  {55, 80}, {66, 96}, {88, 128}};

// Font 7 reuses the sizes of font 1, and fonts 5, 6, 8, 9 and 10 those of font 3. A missing entry
// would be a null pointer that bgi_font_metrics dereferences.
constexpr const CellSize* kMetrics[kBgiFontCount] = {
    kConsoleSizes, kTriplexSizes, kSmallSizes, kSansSizes, kGothicSizes, kSansSizes,
    kSansSizes,    kTriplexSizes, kSansSizes,  kSansSizes, kSansSizes,
};

constexpr std::uint32_t kHorizAlign[3] = {kAlignLeft, kAlignCenter, kAlignRight};
constexpr std::uint32_t kVertAlign[3] = {kAlignBottom, kAlignBaseline, kAlignTop};

int nearest(int value, int last) {
  return std::clamp(value, 0, last);
}

// multiplier / divisor in double precision; a divisor of 0 leaves the size unchanged.
double factor(int multiplier, int divisor) {
  return divisor == 0 ? 1.0 : double(multiplier) / double(divisor);
}

// trunc(f x size) as an int, held at the ends of the int range.
std::int32_t scaled(double f, int size) {
  const double value = std::trunc(f * size);
  // The clamp must precede the cast, because converting a double outside the int range is
  // undefined.
  return static_cast<std::int32_t>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

const BgiFontFace& bgi_font_face(int font) {
  return kFaces[nearest(font, kBgiFontCount - 1)];
}

CellSize bgi_font_metrics(int font, int char_size) {
  return kMetrics[nearest(font, kBgiFontCount - 1)][nearest(char_size, kBgiSizeCount - 1)];
}

FontRequest bgi_font_request(const BgiTextStyle& style) {
  const int font = nearest(style.font, kBgiFontCount - 1);
  const int size = nearest(style.char_size, kBgiSizeCount - 1);
  double fx = 1.0, fy = 1.0;
  CellSize entry{};
  if (size != 0) {
    entry = bgi_font_metrics(font, size);
  } else {
    // With 3 / 2 on both axes, font 1 starts from its size 4 cell of 22 x 31 and asks for 33 x 46,
    // since 46.5 is truncated.
    fx = factor(style.mult_x, style.div_x);
    fy = factor(style.mult_y, style.div_y);
    // Font 0 gets the 0 x 0 cell, so its factors have no effect; ConsoleSource reads two zeros as
    // the native size.
    entry = font == 0 ? bgi_font_metrics(0, 0) : bgi_font_metrics(font, 4);
  }
  const BgiFontFace& face = kFaces[font];
  // The direction in tenths of a degree, reduced to one turn so that any direction fits.
  const std::int64_t escapement = (std::int64_t{style.direction} * 900) % 3600;
  FontRequest request;
  request.height = scaled(fy, entry.height);
  request.width = scaled(fx, entry.width);
  // Direction 5 gives 4500 % 3600 = 900, and direction -1 gives -900 because % keeps the sign.
  request.escapement = static_cast<std::int32_t>(escapement);
  request.orientation = (style.direction & 1) * 900;
  request.weight = face.font_weight;
  request.italic = request.underline = request.strike_out = 0;
  request.charset = kDefaultCharset;
  request.out_precision = request.clip_precision = request.quality = 0;
  request.pitch_and_family = static_cast<std::uint8_t>(face.font_family);
  request.face_name = face.font_name;
  return request;
}

std::uint32_t bgi_text_alignment(int direction, int horiz, int vert) {
  const int h = nearest(horiz, 2);
  const int v = nearest(vert, 2);
  if (direction == 0) return kHorizAlign[h] | kVertAlign[v];
  // For turned text the two settings trade tables: horiz 2 with vert 0 gives left and top here,
  // but right and bottom at direction 0.
  return kHorizAlign[v] | kVertAlign[h];
}

}  // namespace rastelle::text
