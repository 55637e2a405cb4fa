// What a key press puts into the key queue: nothing, one character byte, or 0 and the key's PC
// scan code for the twenty special keys.
#pragma once

#include <array>

#include "platform/display/backend.h"

namespace rastelle {

struct KeyBytes {
  std::array<signed char, 2> bytes{};
  int count = 0;
};

// The bytes of a key event (EventType::kKey). Keys held with Alt, F10, F11, F12 and keys that
// make no character give nothing; characters come as Windows-1252 bytes, control keys as their
// codes (Return 13, BackSpace 8, Tab 9, Escape 27, Ctrl+letter 1..26).
KeyBytes translate_key(const display::Event& key);

}  // namespace rastelle
