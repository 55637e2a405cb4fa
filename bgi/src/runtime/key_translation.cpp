#include "runtime/key_translation.h"

#include "platform/display/keysyms.h"

namespace rastelle {
namespace {

namespace ks = display::keysym;

struct SpecialKey {
  std::uint32_t keysym;
  signed char scan_code;
};

// The special keys and their scan codes (set 1), the keypad's with Num Lock off included.
constexpr SpecialKey kSpecialKeys[] = {
    {ks::kBegin, 0x4c},  {ks::kKpBegin, 0x4c},  {ks::kPrior, 0x49},  {ks::kKpPrior, 0x49},
    {ks::kNext, 0x51},   {ks::kKpNext, 0x51},   {ks::kEnd, 0x4f},    {ks::kKpEnd, 0x4f},
    {ks::kHome, 0x47},   {ks::kKpHome, 0x47},   {ks::kLeft, 0x4b},   {ks::kKpLeft, 0x4b},
    {ks::kUp, 0x48},     {ks::kKpUp, 0x48},     {ks::kRight, 0x4d},  {ks::kKpRight, 0x4d},
    {ks::kDown, 0x50},   {ks::kKpDown, 0x50},   {ks::kInsert, 0x52}, {ks::kKpInsert, 0x52},
    {ks::kDelete, 0x53}, {ks::kKpDelete, 0x53}, {ks::kF1, 0x3b},     {ks::kF1 + 1, 0x3c},
    {ks::kF1 + 2, 0x3d}, {ks::kF1 + 3, 0x3e},   {ks::kF1 + 4, 0x3f}, {ks::kF1 + 5, 0x40},
    {ks::kF1 + 6, 0x41}, {ks::kF1 + 7, 0x42},   {ks::kF9, 0x43},
};

// The byte of a key whose event carries no text from the display: what the display's own
// keyboard mapping would have given.
int derived_byte(std::uint32_t keysym, unsigned modifiers) {
  switch (keysym) {
    case ks::kReturn:
    case ks::kKpEnter:
      return 13;
    case ks::kBackSpace:
      return 8;
    case ks::kTab:
    case ks::kIsoLeftTab:
    case ks::kKpTab:
      return 9;
    case ks::kEscape:
      return 27;
    case ks::kKpSpace:
      return ' ';
    case ks::kKpEqual:
      return '=';
    case ks::kKpMultiply:
      return '*';
    case ks::kKpAdd:
      return '+';
    case ks::kKpSeparator:
      return ',';
    case ks::kKpSubtract:
      return '-';
    case ks::kKpDecimal:
      return '.';
    case ks::kKpDivide:
      return '/';
    default:
      break;
  }
  if (keysym >= ks::kKp0 && keysym <= ks::kKp9) return static_cast<int>('0' + keysym - ks::kKp0);
  int code_point = ks::unicode_from_keysym(keysym);
  if (code_point < 0) return -1;
  if ((modifiers & display::kShiftModifier) != 0 && code_point >= 'a' && code_point <= 'z')
    code_point -= 'a' - 'A';
  if ((modifiers & display::kControlModifier) != 0 && code_point >= '@' && code_point <= '~')
    return code_point & 0x1f;
  const int byte = ks::windows1252_from_unicode(code_point);
  return byte < 0 ? '?' : byte;  // as the ANSI character messages give what the set lacks
}

}  // namespace

KeyBytes translate_key(const display::Event& key) {
  KeyBytes out;
  // Alt makes a system key: nothing is queued, whatever the key.
  if ((key.modifiers & display::kAltModifier) != 0) return out;
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.keysym == key.keysym) {
      out.bytes = {0, special.scan_code};
      out.count = 2;
      return out;
    }
  }
  if (key.keysym >= ks::kF10 && key.keysym <= ks::kF12) return out;

  int byte = -1;
  if (key.text_length > 0) {
    byte = static_cast<unsigned char>(key.text[0]);
  } else if (key.text_length < 0) {
    byte = derived_byte(key.keysym, key.modifiers);
  } else {
    // The display's mapping gave no Latin-1 byte; Windows-1252 may still have the character.
    const int code_point = ks::unicode_from_keysym(key.keysym);
    if (code_point >= 0x80) byte = ks::windows1252_from_unicode(code_point);
  }
  if (byte < 0) return out;
  out.bytes[0] = static_cast<signed char>(byte);
  out.count = 1;
  return out;
}

}  // namespace rastelle
