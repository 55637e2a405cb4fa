// The key queue of a window: the window thread appends, getch and kbhit read on the caller's
// thread, both under the window's input_mutex.
#pragma once

#include "runtime/key_translation.h"
#include "runtime/window_data.h"

namespace rastelle {

// The most bytes a queue holds: like a full keyboard buffer, a key that does not fit is
// dropped whole rather than letting an unread queue grow without end.
inline constexpr std::size_t kKeyQueueLimit = std::size_t{1} << 20;

// Appends a key's bytes (both bytes of a special key before anyone is woken) and wakes getch.
void queue_key(WindowData& window, const KeyBytes& key);

// Makes getch calls waiting on this window look again: the window is being taken down.
void release_key_waiters(WindowData& window);

}  // namespace rastelle
