// The keys of a terminal as getch gives them in a window: the bytes that a terminal sends for a
// key (escape sequences for the special keys, UTF-8 for characters) turned into getch's bytes,
// 0 and the scan code for the twenty special keys, one Windows-1252 byte for a character. As in
// a window, F10, F11, F12 and keys held with Alt give nothing, Backspace is 8 and Enter 13.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rastelle {

class TerminalKeyDecoder {
 public:
  // Takes the next byte from the terminal; the bytes of any key it completes are appended to
  // `keys`.
  void feed(std::uint8_t byte, std::vector<signed char>& keys);
  // True while the bytes fed end in the start of a sequence (an Escape that may begin one, a
  // sequence not finished, a UTF-8 character not finished).
  bool waiting() const { return !sequence_.empty(); }
  // The terminal sent nothing more for a while: an Escape on its own is the Escape key; an
  // unfinished sequence is dropped.
  void time_out(std::vector<signed char>& keys);

 private:
  void finish_escape(std::vector<signed char>& keys);
  void finish_utf8(std::vector<signed char>& keys);
  std::string sequence_;     // the bytes of the key being read
  int utf8_left_ = 0;        // continuation bytes still to come
  bool discarding_ = false;  // dropping the rest of a sequence too long to be a key
};

// How long a lone Escape waits for the rest of a sequence before it counts as the Escape key.
inline constexpr int kEscapeWaitMs = 50;

}  // namespace rastelle
