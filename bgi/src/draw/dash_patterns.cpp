/*
 * Supplies the dash lengths for a line style number. Styles 0 to 3 share constant patterns, while
 * style 4 is worked out from the bits of a user pattern at each request. Any other number yields
 * null, which callers must check before use.
 */
#include "draw/dash_patterns.h"

#include <bit>

#include "runtime/drawing_frame.h"

namespace rastelle {

const DashStyle SOLID{2, {16, 0}};
const DashStyle DOTTED{2, {3, 4}};
const DashStyle CENTER{4, {3, 4, 7, 4}};
const DashStyle DASHED{2, {7, 4}};

DashStyle user_dash_style(std::uint32_t pattern) {
  const std::uint32_t bits = pattern & 0xFFFFu;
  DashStyle style{};
  // Without a 1 bit, lowest would be 32 and the shift by it below would be undefined.
  if (bits == 0) {
    style.count = 2;
    style.entries[0] = 0;
    style.entries[1] = 16;
    return style;
  }
  const int lowest = std::countr_zero(bits);
  const int highest = 31 - std::countl_zero(bits);
  const auto zeros_below = static_cast<std::uint32_t>(lowest);
  const auto zeros_above = static_cast<std::uint32_t>(15 - highest);

  // The runs alternate, starting and ending with 1 bits; at most eight of each kind fit.
  std::uint32_t count = 0;
  // Pattern 0x00F0 has lowest 4 and highest 7: its one run of four gives a dash of 3, and the
  // final gap is 8 + 1 + 4 = 13.
  for (std::uint32_t rest = bits >> lowest; rest != 0;) {
    const int ones = std::countr_one(rest);
    style.entries[count++] = static_cast<std::uint32_t>(ones - 1);
    rest >>= ones;
    if (rest == 0) break;
    const int zeros = std::countr_zero(rest);
    style.entries[count++] = static_cast<std::uint32_t>(zeros + 1);
    rest >>= zeros;
  }
  if (zeros_above > 0) {
    style.entries[count++] = zeros_above + 1 + zeros_below;
  } else {
    style.entries[count++] = zeros_below;
  }
  style.count = count;
  return style;
}

DashStyle CreateUserStyle() {
  return user_dash_style(current_window().line_pattern);
}

const DashStyle* dash_style_for(std::int32_t line_style, std::uint32_t pattern,
                                DashStyle& user_scratch) {
  switch (line_style) {
    case 0:
      return &SOLID;
    case 1:
      return &DOTTED;
    case 2:
      return &CENTER;
    case 3:
      return &DASHED;
    case 4:
      // The result points into the caller's object, so it lasts only as long as that object and
      // changes with its next use.
      user_scratch = user_dash_style(pattern);
      return &user_scratch;
    default:
      return nullptr;
  }
}

}  // namespace rastelle
