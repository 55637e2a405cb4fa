/*
 * Converts keysyms to Unicode and back, and Unicode to Windows-1252 bytes, by range checks where
 * the numbers coincide and by linear table search elsewhere. The first two functions can be
 * chained to get a key's byte: -1 from unicode_from_keysym stays -1 in windows1252_from_unicode.
 * Nothing here keeps state.
 */
#include "platform/display/keysyms.h"

#include <iterator>

namespace rastelle::display::keysym {
namespace {

struct Pair {
  std::uint32_t from;
  std::uint32_t to;
};

// Keysyms from before the Unicode range whose characters Windows-1252 has above 0x7F.
constexpr Pair kLegacyKeysyms[] = {
    {0x01a9, 0x0160}, {0x01b9, 0x0161}, {0x01ae, 0x017d}, {0x01be, 0x017e}, {0x13bc, 0x0152},
    {0x13bd, 0x0153}, {0x13be, 0x0178}, {0x08f6, 0x0192}, {0x0aa9, 0x2014}, {0x0aaa, 0x2013},
    {0x0aae, 0x2026}, {0x0ac9, 0x2122}, {0x0ad0, 0x2018}, {0x0ad1, 0x2019}, {0x0ad2, 0x201c},
    {0x0ad3, 0x201d}, {0x0ad5, 0x2030}, {0x0af1, 0x2020}, {0x0af2, 0x2021}, {0x0afd, 0x201a},
    {0x0afe, 0x201e}, {0x0ae6, 0x2022}, {0x20ac, 0x20ac},
};

// Windows-1252 bytes 0x80..0x9F by code point; the five unassigned bytes are absent.
constexpr Pair kWindows1252High[] = {
    {0x20ac, 0x80}, {0x201a, 0x82}, {0x0192, 0x83}, {0x201e, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02c6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8a}, {0x2039, 0x8b}, {0x0152, 0x8c},
    {0x017d, 0x8e}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201c, 0x93}, {0x201d, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02dc, 0x98}, {0x2122, 0x99}, {0x0161, 0x9a}, {0x203a, 0x9b},
    {0x0153, 0x9c}, {0x017e, 0x9e}, {0x0178, 0x9f},
};

}  // namespace

int unicode_from_keysym(std::uint32_t keysym) {
  // Latin-1 keysyms equal their code points. Function keys such as Return (0xff0d) match no range
  // and no table entry, so they end as -1.
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
    return static_cast<int>(keysym);
  // For example, 0x010020ac gives 0x20ac.
  if (keysym >= kUnicodeBase + 0x20 && keysym <= kUnicodeBase + 0x10ffff)
    return static_cast<int>(keysym - kUnicodeBase);
  for (const Pair& p : kLegacyKeysyms)
    if (p.from == keysym) return static_cast<int>(p.to);
  return -1;
}

int windows1252_from_unicode(int code_point) {
  // Code points 0x80 to 0x9f are left out because Windows-1252 uses those bytes for other
  // characters: byte 0x80 is reached from 0x20ac through the table.
  if ((code_point >= 0 && code_point < 0x80) || (code_point >= 0xa0 && code_point <= 0xff))
    return code_point;
  for (const Pair& p : kWindows1252High)
    if (static_cast<int>(p.from) == code_point) return static_cast<int>(p.to);
  return -1;
}

// Not an exact inverse of unicode_from_keysym: carriage return and line feed both become Return,
// and 0x20ac becomes 0x010020ac rather than the older keysym 0x20ac.
std::uint32_t keysym_from_unicode(int code_point) {
  switch (code_point) {
    case '\r':
    case '\n':
      return kReturn;
    case '\t':
      return kTab;
    case '\b':
      return kBackSpace;
    case 0x1b:
      return kEscape;
    default:
      break;
  }
  if ((code_point >= 0x20 && code_point <= 0x7e) || (code_point >= 0xa0 && code_point <= 0xff))
    return static_cast<std::uint32_t>(code_point);
  return kUnicodeBase + static_cast<std::uint32_t>(code_point);
}

}  // namespace rastelle::display::keysym
