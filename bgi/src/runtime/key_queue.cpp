// getch and kbhit, and the window thread's side of the key queue.
#include "runtime/key_queue.h"

#include <graphics.h>

#include <chrono>
#include <optional>
#include <thread>

#include "runtime/cooperative_wait.h"
#include "runtime/drawing_frame.h"
#include "runtime/program_activity.h"
#include "runtime/program_end.h"
#include "runtime/terminal_input.h"
#include "runtime/window_host.h"

namespace rastelle {

void queue_key(WindowData& window, const KeyBytes& key) {
  if (key.count == 0) return;
  {
    std::lock_guard lock(window.input_mutex);
    if (window.key_queue.size() + key.count > kKeyQueueLimit) return;
    for (int i = 0; i < key.count; ++i)
      window.key_queue.push_back(key.bytes[i]);
    window.window_handle->unread_key_bytes.fetch_add(key.count);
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
  // A console program, with no window open: the terminal's keys.
  if (!rastelle::host_registry().any_open()) return rastelle::terminal_getch();
  for (;;) {
    rastelle::WindowData& window = rastelle::current_window();
    {
      // The record stays while this thread holds it as its current window, closed or not.
      std::unique_lock lock(window.input_mutex);
      std::optional<rastelle::ProgramWait> waiting;
      if (window.key_queue.empty()) waiting.emplace();
      // The predicate keeps a wake-up for a key already taken from reading an empty queue. The
      // close button's end of the program wakes it too: the next look-up ends the program.
      rastelle::wait_until_true(window.key_event, lock, [&] {
        return !window.key_queue.empty() || window.closing ||
               rastelle::program_end_requested.load(std::memory_order_relaxed);
      });
      waiting.reset();
      if (!window.key_queue.empty() &&
          !rastelle::program_end_requested.load(std::memory_order_relaxed)) {
        const signed char byte = window.key_queue.front();
        window.key_queue.pop_front();
        window.window_handle->unread_key_bytes.fetch_sub(1);
        return byte;
      }
    }
    // Closed while waiting, or the program is to end: look up the current window afresh, which
    // waits on the window that is current now, or ends the program when there is none or when
    // its end was asked for. The closing thread may not have cleared the current window yet:
    // look again shortly rather than spin.
    rastelle::sleep_serving_windows(1);
  }
}

int kbhit(void) {
  if (!rastelle::host_registry().any_open()) return rastelle::terminal_kbhit();
  rastelle::display::cooperative_poll();  // a program polling for a key lets the page run
  rastelle::WindowData& window = rastelle::current_window();
  std::lock_guard lock(window.input_mutex);
  return window.key_queue.empty() ? 0 : 1;
}
