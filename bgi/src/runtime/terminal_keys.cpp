#include "runtime/terminal_keys.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/display/keysyms.h"
#include "platform/raster/utf8.h"

namespace rastelle {
namespace {

constexpr char kEscape = 0x1b;
constexpr std::size_t kLongestSequence = 16;

// Scan codes of the special keys (set 1).
constexpr signed char kUp = 72, kDown = 80, kRight = 77, kLeft = 75, kHome = 71, kEnd = 79,
                      kCenter = 76, kInsert = 82, kDelete = 83, kPageUp = 73, kPageDown = 81,
                      kF1 = 59;
constexpr signed char kNothing = -1;  // a key that gives nothing (F10-F12)

void special(signed char code, std::vector<signed char>& keys) {
  if (code == kNothing) return;
  keys.push_back(0);
  keys.push_back(code);
}

// The key of a final letter of CSI (ESC [) or SS3 (ESC O) sequences.
signed char key_of_letter(char letter) {
  switch (letter) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'E':  // the keypad's centre (xterm)
    case 'G':  // the same on the Linux console
      return kCenter;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<signed char>(kF1 + (letter - 'P'));
    default:
      return 0;
  }
}

// The key of the number of a "CSI number ~" sequence.
signed char key_of_number(int number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<signed char>(kF1 + (number - 11));  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
      return static_cast<signed char>(kF1 + 5 + (number - 17));  // F6-F9
    case 21:
    case 23:
    case 24:
      return kNothing;  // F10, F11, F12
    default:
      return 0;
  }
}

// The keypad in application mode (SS3 sequences): Enter, operators and digits.
int keypad_character(char letter) {
  if (letter >= 'p' && letter <= 'y') return '0' + (letter - 'p');
  switch (letter) {
    case 'M':
      return 13;
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'X':
      return '=';
    default:
      return -1;
  }
}

// Whether a sequence is complete: CSI and SS3 sequences end in a byte from '@' to '~' (after
// "ESC [ [" the next byte ends it).
bool complete(std::string_view s) {
  if (s.size() < 2) return false;
  if (s[1] != '[' && s[1] != 'O') return true;  // ESC and one more byte
  if (s.size() < 3) return false;
  if (s[1] == 'O') return true;
  if (s[2] == '[') return s.size() >= 4;
  const char last = s.back();
  return s.size() >= 3 && last >= '@' && last <= '~';
}

}  // namespace

void TerminalKeyDecoder::feed(std::uint8_t byte, std::vector<signed char>& keys) {
  if (utf8_left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      sequence_ += static_cast<char>(byte);
      if (--utf8_left_ == 0) finish_utf8(keys);
      return;
    }
    // Not a continuation: the character is dropped and the byte read afresh.
    utf8_left_ = 0;
    sequence_.clear();
  }
  if (discarding_) {
    discarding_ = byte < '@' || byte > '~';
    return;
  }
  if (!sequence_.empty()) {
    // An Escape followed by another: the first was the Escape key on its own.
    if (sequence_.size() == 1 && byte == kEscape) {
      keys.push_back(27);
      return;
    }
    sequence_ += static_cast<char>(byte);
    if (complete(sequence_)) {
      finish_escape(keys);
    } else if (sequence_.size() > kLongestSequence) {
      // No key is that long: the sequence is dropped, to its final byte, not kept growing.
      sequence_.clear();
      discarding_ = true;
    }
    return;
  }
  if (byte == kEscape) {
    sequence_ = static_cast<char>(byte);
    return;
  }
  if (byte >= 0xC2 && byte <= 0xF4) {
    sequence_ = static_cast<char>(byte);
    utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    return;
  }
  if (byte >= 0x80) return;  // no character starts so
  // Backspace comes as DEL from most terminals; the window gives 8.
  keys.push_back(static_cast<signed char>(byte == 0x7f ? 8 : byte));
}

void TerminalKeyDecoder::time_out(std::vector<signed char>& keys) {
  if (sequence_ == std::string(1, kEscape)) keys.push_back(27);
  sequence_.clear();
  utf8_left_ = 0;
}

void TerminalKeyDecoder::finish_utf8(std::vector<signed char>& keys) {
  const Utf8Character c = decode_utf8(sequence_, 0);
  sequence_.clear();
  if (c.length == 0) return;
  const int byte = display::keysym::windows1252_from_unicode(static_cast<int>(c.code));
  keys.push_back(static_cast<signed char>(byte < 0 ? '?' : byte));
}

void TerminalKeyDecoder::finish_escape(std::vector<signed char>& keys) {
  const std::string s = std::move(sequence_);
  sequence_.clear();
  if (s[1] != '[' && s[1] != 'O') return;  // Alt and a key: a system key, nothing
  const char last = s.back();
  if (s[1] == 'O') {
    if (const signed char key = key_of_letter(last); key != 0) return special(key, keys);
    if (const int c = keypad_character(last); c >= 0) keys.push_back(static_cast<signed char>(c));
    return;
  }
  if (s[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    if (last >= 'A' && last <= 'E') special(static_cast<signed char>(kF1 + (last - 'A')), keys);
    return;
  }
  // CSI: numbers separated by ';' and the final byte. The second number, where there is one, is
  // 1 plus the modifiers (1 Shift, 2 Alt, 4 Control): with Alt the key gives nothing.
  int numbers[2] = {0, 0};
  int count = 0;
  for (std::size_t i = 2; i + 1 < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i])) && count < 2) {
      numbers[count] = std::min(numbers[count] * 10 + (s[i] - '0'), 1000);
    } else if (s[i] == ';') {
      ++count;
    } else {
      return;  // a sequence of another kind (a report, a private mode): no key
    }
  }
  if (count >= 1 && numbers[1] > 1 && ((numbers[1] - 1) & 2) != 0) return;
  if (last == 'Z') {  // Shift+Tab
    keys.push_back(9);
    return;
  }
  const signed char key = last == '~' ? key_of_number(numbers[0]) : key_of_letter(last);
  if (key != 0) special(key, keys);
}

}  // namespace rastelle
