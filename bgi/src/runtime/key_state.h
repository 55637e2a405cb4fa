// Which keys and mouse buttons are held in a window, by their Windows virtual-key codes, for
// GetAsyncKeyState and GetKeyState. The window thread notes every key and button event (before
// the window menu takes any: the state is the keyboard's, whatever the keys do); the calls read
// it on the caller's thread; both under the window's input_mutex.
#pragma once

#include <cstdint>

#include "platform/display/backend.h"
#include "runtime/window_data.h"

namespace rastelle {

// Bits of WindowData::key_states.
inline constexpr std::uint8_t kKeyDown = 1;          // held now
inline constexpr std::uint8_t kKeyPressedAgain = 2;  // went down since GetAsyncKeyState asked
inline constexpr std::uint8_t kKeyToggled = 4;       // turned over by each press

// The virtual-key code of a key event: by its keysym, else by the key's own keysyms without and
// with Shift (so that Shift+1 is still the key '1'); 0 for a key that has none.
int virtual_key_of(const display::Event& key);

// Notes a key (kKey, kKeyRelease), button (kButtonPress, kButtonRelease) or focus (kFocusOut)
// event; other events change nothing.
void note_key_state(WindowData& window, const display::Event& event);

}  // namespace rastelle
