// The browser's wake-up of a window thread: the thread waits on a word of the shared memory (a
// futex: Atomics.wait underneath), which the program's threads and the page's event handlers
// (Atomics.notify, bgi/web/library_rastelle_windows.js) set to 1 and notify.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/display/thread_wake.h"

namespace rastelle::display::web {

class FutexWake final : public ThreadWake {
 public:
  void wake() override;
  void wait(std::span<WaitDescriptor> descriptors, int timeout_ms) override;
  // The word the page notifies when it queues an event.
  std::atomic<std::uint32_t>* word() { return &word_; }

 private:
  std::atomic<std::uint32_t> word_{0};
};

// Null, with errno set, when memory is short.
std::unique_ptr<ThreadWake> make_futex_wake();

}  // namespace rastelle::display::web
