// Waking a window thread in the browser: the thread waits on a word of the shared memory (a
// futex: Atomics.wait underneath), which the program's calls and the page's event handlers
// (Atomics.notify, bgi/web) set to 1 and notify.
#include <emscripten/threading.h>

#include <cmath>

#include "runtime/window_wake.h"

namespace rastelle {

WindowWake::WindowWake() = default;
WindowWake::~WindowWake() = default;

bool WindowWake::usable() const {
  return true;
}

void WindowWake::wake() {
  if (word_.exchange(1, std::memory_order_acq_rel) == 0) emscripten_futex_wake(&word_, 1);
}

void WindowWake::clear() {
  word_.store(0, std::memory_order_release);
}

bool WindowWake::sleep(int, int timeout_ms) {
  // A wake-up between the last look and here has left the word at 1: the wait returns at once.
  const double limit = timeout_ms < 0 ? INFINITY : static_cast<double>(timeout_ms);
  emscripten_futex_wait(&word_, 0, limit);
  clear();
  return false;
}

}  // namespace rastelle
