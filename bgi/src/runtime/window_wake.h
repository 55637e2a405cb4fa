// How a window thread sleeps while there is nothing to do, and how any thread wakes it. On Linux
// the thread polls an eventfd beside the display's connection (wake_eventfd.cpp); in the
// browser, where nothing blocks on a descriptor, it waits on a word of shared memory that the
// program's calls and the page's events both notify (web/wake_futex.cpp).
#pragma once

#include <atomic>
#include <cstdint>

namespace rastelle {

class WindowWake {
 public:
  WindowWake();
  ~WindowWake();
  WindowWake(const WindowWake&) = delete;
  WindowWake& operator=(const WindowWake&) = delete;

  // False when the system gave no way to wake the thread (errno says why).
  bool usable() const;
  // Wakes the sleeping window thread, or makes its next sleep return at once. Any thread.
  void wake();
  // Sleeps until woken, until `display_fd` (-1: none) is readable or hangs up, or timeout_ms
  // has passed (-1: no limit); takes the wake-up. True when the display's descriptor hung up
  // or failed.
  bool sleep(int display_fd, int timeout_ms);
  // Takes a wake-up without sleeping.
  void clear();
  // The descriptor that becomes readable on a wake-up, for loops that poll descriptors of
  // their own (a dialog's); -1 where wake-ups are no descriptor.
  int fd() const { return fd_; }
  // The word that wakes the thread when set to 1 and notified (as a futex): given to a backend
  // whose events arrive without a descriptor. Also where there is a descriptor, unused then.
  std::atomic<std::uint32_t>* word() { return &word_; }

 private:
  int fd_ = -1;
  std::atomic<std::uint32_t> word_{0};
};

}  // namespace rastelle
