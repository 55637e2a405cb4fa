// The protocol between a program's threads and a window thread, in one place: the window's
// lifecycle state, requests to take the window down, to flush repaints and to change the
// pointer, events played in, the counting of flips, and the page the display still reads. Every
// field is under one mutex; `changed_` is notified on every change that someone may wait for.
// Waits of the program's threads are bounded where the display might stall them; the window
// thread itself never waits here, but in wait(), where any of these requests wakes it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/display/backend.h"
#include "platform/display/thread_wake.h"

namespace rastelle {

enum class WindowState : std::uint8_t {
  kStarting,   // thread started, window not made yet
  kReady,      // window and pages exist; the thread serves the window
  kFailed,     // the thread could not make the window and has ended its work
  kDestroyed,  // taken down; the thread frees the record and ends
};

class WindowMessages {
 public:
  // Makes the window thread's wake-up of the backend's kind; false, with errno set, when none
  // can be made. Called once, before the window thread starts.
  bool make_wake(const display::Backend& backend);
  display::ThreadWake& thread_wake() { return *wake_; }

  // ---- Any thread ----

  // Wakes the window thread (it looks at every request, repaints what is due).
  void wake() { wake_->wake(); }
  // Asks the window thread to take the window down, and wakes it.
  void request_destroy();
  // Waits until the window thread has made the window or given up: kReady or kFailed.
  WindowState wait_while_starting();
  void wait_until_destroyed();
  // Asks for every repaint pending now to reach the screen and waits for that (at most
  // `timeout`). False when the window is not being served or the time ran out.
  bool flush(std::chrono::milliseconds timeout);
  // Puts an event into the window's input as if the display had sent it, and wakes the thread.
  void inject(const display::Event& event);
  // Asks for the busy cursor (true) or the arrow over the window, and wakes the thread.
  void request_cursor(bool busy);
  // Whether a cursor request waits for the window thread, and the pointer it put up last.
  bool cursor_request_pending() const;
  bool pointer_busy() const;

  // A flip (a change of the visual page) is counted when requested and again once the display
  // has taken the repaint that shows it. Waits (at most `limit`) until the display has taken the
  // earlier flips, so that none is lost.
  void wait_for_earlier_flips(std::chrono::milliseconds limit);
  void count_flip();
  // Waits (at most `limit`) while the display reads `page` in place, so that the program never
  // draws on a page the display reads.
  void wait_while_read(int page, std::chrono::milliseconds limit);

  // ---- The window thread ----

  void set_state(WindowState state);
  // Sleeps until woken, until `display_fd` (-1: none) has something, or for timeout_ms (-1: no
  // limit).
  void wait(int display_fd, int timeout_ms);

  // What the program's threads asked for since the last look: the events played in (taken), a
  // take-down, and a cursor (-1 none, 1 busy, 0 arrow; taken).
  struct Requests {
    std::deque<display::Event> injected;
    bool destroy = false;
    int cursor = -1;
  };
  Requests take_requests();
  bool destroy_requested() const;
  void note_pointer(bool busy);

  // The flush to serve, when one is asked for and not served yet; then flushed() once the
  // repaints it asked for are on the screen.
  std::optional<std::uint64_t> due_flush() const;
  void flushed(std::uint64_t flush);

  std::uint64_t flips_requested() const;
  bool flip_waiting() const;  // a flip is requested that the display has not shown yet
  void flips_shown(std::uint64_t flips);
  // A page presented in place without the drawing lock (the program draws on another page),
  // which shows the flips up to `flips` once the display has taken it: until read_done(),
  // calls that would make it the active page wait. Only the window thread writes the page, so it
  // reads it without the mutex.
  void start_read(int page, std::uint64_t flips);
  void read_done();
  int page_being_read() const { return page_being_read_; }

 private:
  std::unique_ptr<display::ThreadWake> wake_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  WindowState state_ = WindowState::kStarting;
  bool destroy_requested_ = false;
  std::uint64_t flushes_requested_ = 0;
  std::uint64_t flushes_done_ = 0;
  std::deque<display::Event> injected_;
  int cursor_request_ = -1;
  bool pointer_busy_ = false;
  std::uint64_t flips_requested_ = 0;
  std::uint64_t flips_shown_ = 0;
  int page_being_read_ = -1;
  std::uint64_t flips_being_read_ = 0;
};

}  // namespace rastelle
