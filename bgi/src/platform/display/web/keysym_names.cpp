// Keysym names in the browser, where there is no Xlib to ask: the names that RASTELLE_INPUT's
// key: tokens use, spelt as X spells them.
#include <cstdlib>
#include <string>

#include "platform/display/keysyms.h"

namespace rastelle::display::keysym {
namespace {

// One spelling of a key. Several rows may share a keysym, as Prior and Page_Up do.
struct Name {
  const char* name;
  std::uint32_t keysym;
};

// Keys by name, then the names of the printable ASCII characters that are not letters or digits.
constexpr Name kNames[] = {
    {"BackSpace", kBackSpace},
    {"Tab", kTab},
    {"ISO_Left_Tab", kIsoLeftTab},
    {"Return", kReturn},
    {"Escape", kEscape},
    {"Delete", kDelete},
    {"Home", kHome},
    {"Left", kLeft},
    {"Up", kUp},
    {"Right", kRight},
    {"Down", kDown},
    {"Prior", kPrior},
    {"Page_Up", kPrior},
    {"Next", kNext},
    {"Page_Down", kNext},
    {"End", kEnd},
    {"Begin", kBegin},
    {"Insert", kInsert},
    {"Menu", kMenu},
    {"KP_Space", kKpSpace},
    {"KP_Tab", kKpTab},
    {"KP_Enter", kKpEnter},
    {"KP_Home", kKpHome},
    {"KP_Left", kKpLeft},
    {"KP_Up", kKpUp},
    {"KP_Right", kKpRight},
    {"KP_Down", kKpDown},
    {"KP_Prior", kKpPrior},
    {"KP_Page_Up", kKpPrior},
    {"KP_Next", kKpNext},
    {"KP_Page_Down", kKpNext},
    {"KP_End", kKpEnd},
    {"KP_Begin", kKpBegin},
    {"KP_Insert", kKpInsert},
    {"KP_Delete", kKpDelete},
    {"KP_Multiply", kKpMultiply},
    {"KP_Add", kKpAdd},
    {"KP_Separator", kKpSeparator},
    {"KP_Subtract", kKpSubtract},
    {"KP_Decimal", kKpDecimal},
    {"KP_Divide", kKpDivide},
    {"KP_Equal", kKpEqual},
    {"Shift_L", 0xffe1},
    {"Shift_R", 0xffe2},
    {"Control_L", 0xffe3},
    {"Control_R", 0xffe4},
    {"Caps_Lock", 0xffe5},
    {"Alt_L", 0xffe9},
    {"Alt_R", 0xffea},
    {"space", ' '},
    {"exclam", '!'},
    {"quotedbl", '"'},
    {"numbersign", '#'},
    {"dollar", '$'},
    {"percent", '%'},
    {"ampersand", '&'},
    {"apostrophe", '\''},
    {"quoteright", '\''},
    {"parenleft", '('},
    {"parenright", ')'},
    {"asterisk", '*'},
    {"plus", '+'},
    {"comma", ','},
    {"minus", '-'},
    {"period", '.'},
    {"slash", '/'},
    {"colon", ':'},
    {"semicolon", ';'},
    {"less", '<'},
    {"equal", '='},
    {"greater", '>'},
    {"question", '?'},
    {"at", '@'},
    {"bracketleft", '['},
    {"backslash", '\\'},
    {"bracketright", ']'},
    {"asciicircum", '^'},
    {"underscore", '_'},
    {"grave", '`'},
    {"quoteleft", '`'},
    {"braceleft", '{'},
    {"bar", '|'},
    {"braceright", '}'},
    {"asciitilde", '~'},
};

}  // namespace

// Tries the forms in turn: a single character, the table, the numbered F and KP_ names, then U
// with hexadecimal digits. The first form that matches decides the result.
std::uint32_t keysym_from_name(std::string_view name) {
  if (name.empty()) return 0;
  // One character (a letter, a digit, or any other) types itself.
  if (name.size() == 1) return static_cast<unsigned char>(name[0]);
  // The match is exact and case-sensitive. Names such as KP_Add are settled here, before the KP_
  // digits are tried.
  for (const Name& entry : kNames)
    if (name == entry.name) return entry.keysym;
  // F1 to F35, the keypad's digits.
  auto number_after = [&](std::string_view prefix, int low, int high) -> int {
    // One or two characters must follow the prefix, which keeps the value at 99 or less. Failure
    // is -1 rather than 0, because 0 is a valid keypad digit.
    if (!name.starts_with(prefix) || name.size() == prefix.size() ||
        name.size() > prefix.size() + 2)
      return -1;
    int value = 0;
    for (const char c : name.substr(prefix.size())) {
      if (c < '0' || c > '9') return -1;
      // For "F12" the value goes from 0 to 1, then to 1 * 10 + 2 = 12.
      value = value * 10 + (c - '0');
    }
    // Both ends are included: with 1 to 35, "F35" passes while "F0" and "F36" give -1.
    return value >= low && value <= high ? value : -1;
  };
  // The function keys are numbered consecutively from kF1, so "F12" gives 0xffbe + 11 = 0xffc9,
  // which is kF12.
  if (const int f = number_after("F", 1, 35); f > 0) return kF1 + static_cast<std::uint32_t>(f - 1);
  // The test accepts 0, unlike the one for F keys, so that "KP_0" gives kKp0 itself; "KP_9" gives
  // 0xffb0 + 9 = 0xffb9.
  if (const int d = number_after("KP_", 0, 9); d >= 0) return kKp0 + static_cast<std::uint32_t>(d);
  // U+ code points as X writes them: "U20AC".
  if (name.size() >= 2 && name.size() <= 7 && name[0] == 'U') {
    char* end = nullptr;
    // strtol needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string digits(name.substr(1));
    const long code_point = std::strtol(digits.c_str(), &end, 16);
    // The end pointer must have reached the terminator, so a name with trailing characters that
    // are not hexadecimal is refused. "U20AC" yields 0x20ac; zero and values above 0x10ffff, the
    // last Unicode code point, are refused too.
    if (end != nullptr && *end == '\0' && code_point > 0 && code_point <= 0x10ffff)
      return keysym_from_unicode(static_cast<int>(code_point));
  }
  // No form matched, and 0 reports that to the caller.
  return 0;
}

}  // namespace rastelle::display::keysym
