// getch and kbhit, and the window thread's side of the key queue.
#include "runtime/key_queue.h"

#include <graphics.h>

#include <chrono>
#include <optional>
#include <thread>

#include "runtime/drawing_frame.h"
#include "runtime/program_activity.h"
#include "runtime/program_end.h"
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
  std::unique_lock lock(window.input_mutex);
  window.closing = true;
  window.key_event.notify_all();
  // The record is freed after this: wait until no getch is still inside it.
  window.key_event.wait(lock, [&] { return window.key_waiters == 0; });
}

}  // namespace rastelle

int getch(void) {
  for (;;) {
    rastelle::WindowData& window = rastelle::current_window();
    std::unique_lock lock(window.input_mutex);
    ++window.key_waiters;
    std::optional<rastelle::ProgramWait> waiting;
    if (window.key_queue.empty()) waiting.emplace();
    // The predicate keeps a wake-up for a key already taken from reading an empty queue. The
    // close button's end of the program wakes it too: the next look-up ends the program.
    window.key_event.wait(lock, [&] {
      return !window.key_queue.empty() || window.closing ||
             rastelle::program_end_requested.load(std::memory_order_relaxed);
    });
    --window.key_waiters;
    waiting.reset();
    if (!window.key_queue.empty() &&
        !rastelle::program_end_requested.load(std::memory_order_relaxed)) {
      const signed char byte = window.key_queue.front();
      window.key_queue.pop_front();
      window.window_handle->unread_key_bytes.fetch_sub(1);
      return byte;
    }
    // Closed while waiting (by a mouse handler), or the program is to end: let a closing
    // thread go on, then look up the current window afresh, which ends the program when there
    // is none or when its end was asked for.
    lock.unlock();
    window.key_event.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int kbhit(void) {
  rastelle::WindowData& window = rastelle::current_window();
  std::lock_guard lock(window.input_mutex);
  return window.key_queue.empty() ? 0 : 1;
}
