// The X keysym numbers that the keyboard translation needs (protocol constants, so the runtime
// need not include Xlib's headers), and conversions between keysyms, Unicode and the
// Windows-1252 bytes that the key queue holds.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rastelle::display::keysym {

inline constexpr std::uint32_t kBackSpace = 0xff08, kTab = 0xff09, kReturn = 0xff0d,
                               kEscape = 0xff1b, kDelete = 0xffff, kIsoLeftTab = 0xfe20;
inline constexpr std::uint32_t kHome = 0xff50, kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53,
                               kDown = 0xff54, kPrior = 0xff55, kNext = 0xff56, kEnd = 0xff57,
                               kBegin = 0xff58, kInsert = 0xff63, kMenu = 0xff67;
inline constexpr std::uint32_t kKpSpace = 0xff80, kKpTab = 0xff89, kKpEnter = 0xff8d,
                               kKpHome = 0xff95, kKpLeft = 0xff96, kKpUp = 0xff97,
                               kKpRight = 0xff98, kKpDown = 0xff99, kKpPrior = 0xff9a,
                               kKpNext = 0xff9b, kKpEnd = 0xff9c, kKpBegin = 0xff9d,
                               kKpInsert = 0xff9e, kKpDelete = 0xff9f, kKpMultiply = 0xffaa,
                               kKpAdd = 0xffab, kKpSeparator = 0xffac, kKpSubtract = 0xffad,
                               kKpDecimal = 0xffae, kKpDivide = 0xffaf, kKp0 = 0xffb0,
                               kKp9 = 0xffb9, kKpEqual = 0xffbd;
inline constexpr std::uint32_t kF1 = 0xffbe, kF9 = 0xffc6, kF10 = 0xffc7, kF12 = 0xffc9;
inline constexpr std::uint32_t kPause = 0xff13, kScrollLock = 0xff14, kNumLock = 0xff7f,
                               kCapsLock = 0xffe5;
inline constexpr std::uint32_t kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3,
                               kControlR = 0xffe4, kMetaL = 0xffe7, kMetaR = 0xffe8, kAltL = 0xffe9,
                               kAltR = 0xffea, kIsoLevel3Shift = 0xfe03;
inline constexpr std::uint32_t kUnicodeBase = 0x01000000;  // keysym of code point c: base + c

// The Unicode code point of a keysym that stands for a character, or -1.
int unicode_from_keysym(std::uint32_t keysym);
// The Windows-1252 byte of a code point, or -1 when the set has none.
int windows1252_from_unicode(int code_point);
// The keysym that types a code point.
std::uint32_t keysym_from_unicode(int code_point);

// The keysym of an X keysym name ("a", "Escape", "F1", "Up", "space"), or 0 when it names none:
// from the names every platform knows (keysym_names.cpp), else from the backends built that know
// more.
std::uint32_t keysym_from_name(std::string_view name);

// The names every platform knows, sorted by name.
struct NamedKeysym {
  std::string_view name;
  std::uint32_t keysym;
};
std::span<const NamedKeysym> named_keysyms();

}  // namespace rastelle::display::keysym
