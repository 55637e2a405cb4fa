// getch and kbhit, and the window thread's side of the key queue.
#include "runtime/key_queue.h"

#include <graphics.h>

#include <chrono>
#include <thread>

#include "runtime/drawing_frame.h"

namespace rastelle {

void queue_key(WindowData& window, const KeyBytes& key) {
  if (key.count == 0) return;
  {
    std::lock_guard lock(window.input_mutex);
    if (window.key_queue.size() + key.count > kKeyQueueLimit) return;
    for (int i = 0; i < key.count; ++i)
      window.key_queue.push_back(key.bytes[i]);
  }
  window.key_event.notify_all();
}

void release_key_waiters(WindowData& window) {
  {
    std::lock_guard lock(window.input_mutex);
    window.closing = true;
  }
  window.key_event.notify_all();
}

}  // namespace rastelle

int getch(void) {
  for (;;) {
    rastelle::WindowData& window = rastelle::current_window();
    {
      // The record stays while this thread holds it as its current window, closed or not.
      std::unique_lock lock(window.input_mutex);
      // The predicate keeps a wake-up for a key already taken from reading an empty queue.
      window.key_event.wait(lock, [&] { return !window.key_queue.empty() || window.closing; });
      if (!window.key_queue.empty()) {
        const signed char byte = window.key_queue.front();
        window.key_queue.pop_front();
        return byte;
      }
    }
    // The window was closed while this call waited: wait on the window that is current now,
    // or take the no-current-window exit when there is none. The closing thread may not have
    // cleared the current window yet: look again shortly rather than spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int kbhit(void) {
  rastelle::WindowData& window = rastelle::current_window();
  std::lock_guard lock(window.input_mutex);
  return window.key_queue.empty() ? 0 : 1;
}
