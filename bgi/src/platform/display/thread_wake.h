// How a window thread sleeps until there is work for it, and how other threads wake it. A
// platform provides the kind that suits its display: a descriptor wake (an eventfd polled beside
// the display's connection) where the display is a descriptor, a signal wake (a flag and a
// condition variable) where no descriptor blocks and the display's events arrive from another
// thread, which wakes the window thread as any thread does.
#pragma once

#include <memory>
#include <span>

namespace rastelle::display {

// A descriptor to wait on beside the wake: `ready` tells, after the wait, that it is readable,
// hung up or failed.
struct WaitDescriptor {
  int fd = -1;  // -1: none
  bool ready = false;
};

// Marks which of `descriptors` are readable, hung up or failed now, without waiting; true when
// any is. For the wakes that look at descriptors in turns rather than block on them.
bool mark_ready_descriptors(std::span<WaitDescriptor> descriptors);

class ThreadWake {
 public:
  virtual ~ThreadWake() = default;

  // Any thread, never blocks: ends the wait in progress, or else the next one.
  virtual void wake() = 0;

  // The window thread: sleeps until woken (a wake since the last wait counts), until one of
  // `descriptors` is ready, or for timeout_ms (-1: no limit; 0: only looks). Marks the ready
  // descriptors; a wake is used up by the wait that it ends.
  virtual void wait(std::span<WaitDescriptor> descriptors, int timeout_ms) = 0;
};

// An eventfd polled with the descriptors given. Null, with errno set, when the system gives no
// descriptor.
std::unique_ptr<ThreadWake> make_descriptor_wake();

// A flag and a condition variable: for a platform whose display has no descriptor. Descriptors
// given to its wait are polled in short turns between looks at the flag.
std::unique_ptr<ThreadWake> make_signal_wake();

}  // namespace rastelle::display
