#include "text/codepage.h"

namespace rastelle::text {
namespace {

// 0x80-0x9F. A zero entry means "no character": the byte maps to itself.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

}  // namespace

char32_t unicode_from_cp1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) {
    const char16_t mapped = kHighControls[byte - 0x80];
    return mapped != 0 ? char32_t{mapped} : char32_t{byte};
  }
  return char32_t{byte};
}

}  // namespace rastelle::text
