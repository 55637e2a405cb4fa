// RASTELLE_INPUT: input played into the windows as if the user gave it, for automated runs.
// Tokens are separated by spaces:
//   wait:MS        pause MS milliseconds after the previous token
//   key:NAME       press and let go the key of X keysym NAME (a, Escape, Up, F1, Return, space);
//                  the prefixes ctrl+, shift+ and alt+ hold those keys meanwhile (key:ctrl+c)
//   down:NAME      press the key (with its prefixes' keys) and keep it held: until up:NAME,
//                  it is down for GetAsyncKeyState, and a held modifier key (Shift_L,
//                  Control_R, Alt_L ...) modifies the keys that follow
//   up:NAME        let the key (and its prefixes' keys) go
//   text:STRING    type each character of STRING (UTF-8), each pressed and let go
//   click:X,Y      left button down and up at X,Y of the drawing area
//   rclick:X,Y     the same with the right button
//   dblclick:X,Y   two left clicks in quick succession
//   move:X,Y       move the pointer to X,Y
//   close          the close button
//   snap:PATH      write the target window's screen picture to PATH (.bmp, or .png)
//   @N             aim the following tokens at window N (window 0 at first)
// A malformed token is reported on stderr and skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display/backend.h"

namespace rastelle {

struct PlaybackStep {
  enum class Kind { kWait, kTarget, kEvents, kSnap };
  Kind kind = Kind::kWait;
  int number = 0;                      // kWait: milliseconds; kTarget: window number
  std::vector<display::Event> events;  // kEvents
  std::string path;                    // kSnap
};

// The steps of a script; every malformed token adds a line to `complaints` and is skipped.
std::vector<PlaybackStep> parse_input_script(std::string_view script,
                                             std::vector<std::string>& complaints);

// Reads and parses RASTELLE_INPUT, once per process; throws std::bad_alloc when memory runs out
// (then the next call tries again). Called while the first window is being opened, before
// anything that cannot be undone.
void prepare_input_playback();
// Starts playing the prepared script on a thread of its own, once per process; called when the
// first window exists. A thread that cannot be started is reported on stderr.
void start_input_playback() noexcept;

}  // namespace rastelle
