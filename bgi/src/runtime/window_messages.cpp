/*
 * Passes requests and progress between the program's threads and one window thread. A request
 * changes its field under the mutex and then wakes the window thread, which leaves wait(),
 * collects the work with take_requests() or due_flush(), and reports back through calls such as
 * set_state(), flushed() or read_done(). Those notify `changed_`, on which the program's threads
 * wait. make_wake() must have succeeded before any request, since the wake-up is used without a
 * null test.
 */
#include "runtime/window_messages.h"

#include <algorithm>
#include <utility>

#include "runtime/cooperative_wait.h"

namespace rastelle {

bool WindowMessages::make_wake(const display::Backend& backend) {
  wake_ = backend.make_wake();
  return wake_ != nullptr;
}

void WindowMessages::request_destroy() {
  {
    std::lock_guard lock(mutex_);
    destroy_requested_ = true;
  }
  // Woken after the field is set and the mutex released, so the window thread finds the request
  // and need not wait for this lock.
  wake();
}

WindowState WindowMessages::wait_while_starting() {
  std::unique_lock lock(mutex_);
  wait_until_true(changed_, lock, [&] { return state_ != WindowState::kStarting; });
  return state_;
}

void WindowMessages::wait_until_destroyed() {
  std::unique_lock lock(mutex_);
  // Has no time limit, and kFailed does not end it.
  wait_until_true(changed_, lock, [&] { return state_ == WindowState::kDestroyed; });
}

bool WindowMessages::flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (state_ != WindowState::kReady || destroy_requested_) return false;
  // Each caller gets a number of its own. If 4 are done and two callers ask, they wait for 5 and
  // 6; due_flush() gives the newest, so a single flushed(6) satisfies both.
  const std::uint64_t target = ++flushes_requested_;
  lock.unlock();
  wake();
  lock.lock();
  wait_until_true_for(changed_, lock, timeout,
                      [&] { return flushes_done_ >= target || state_ != WindowState::kReady; });
  // The wait also ends when the window leaves kReady, so the count decides the result.
  return flushes_done_ >= target;
}

void WindowMessages::inject(const display::Event& event) {
  {
    std::lock_guard lock(mutex_);
    injected_.push_back(event);
  }
  wake();
}

void WindowMessages::request_cursor(bool busy) {
  {
    std::lock_guard lock(mutex_);
    // Replaces a request not taken yet; the latest one counts.
    cursor_request_ = busy ? 1 : 0;
  }
  wake();
}

bool WindowMessages::cursor_request_pending() const {
  std::lock_guard lock(mutex_);
  return cursor_request_ >= 0;
}

bool WindowMessages::pointer_busy() const {
  std::lock_guard lock(mutex_);
  return pointer_busy_;
}

void WindowMessages::wait_for_earlier_flips(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  wait_until_true_for(changed_, lock, limit, [&] {
    return flips_shown_ >= flips_requested_ || state_ != WindowState::kReady;
  });
}

void WindowMessages::count_flip() {
  std::lock_guard lock(mutex_);
  ++flips_requested_;
}

void WindowMessages::wait_while_read(int page, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  wait_until_true_for(changed_, lock, limit,
                      [&] { return page_being_read_ != page || state_ != WindowState::kReady; });
}

void WindowMessages::set_state(WindowState state) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
  }
  changed_.notify_all();
}

void WindowMessages::wait(int display_fd, int timeout_ms) {
  display::WaitDescriptor display{display_fd};
  wake_->wait({&display, 1}, timeout_ms);
}

WindowMessages::Requests WindowMessages::take_requests() {
  Requests requests;
  std::lock_guard lock(mutex_);
  requests.injected.swap(injected_);
  // Copied, not cleared: a take-down stays requested, while events and cursor are handed out once.
  requests.destroy = destroy_requested_;
  requests.cursor = std::exchange(cursor_request_, -1);
  return requests;
}

bool WindowMessages::destroy_requested() const {
  std::lock_guard lock(mutex_);
  return destroy_requested_;
}

void WindowMessages::note_pointer(bool busy) {
  std::lock_guard lock(mutex_);
  pointer_busy_ = busy;
}

std::optional<std::uint64_t> WindowMessages::due_flush() const {
  std::lock_guard lock(mutex_);
  if (flushes_done_ >= flushes_requested_) return std::nullopt;
  return flushes_requested_;
}

void WindowMessages::flushed(std::uint64_t flush) {
  {
    std::lock_guard lock(mutex_);
    flushes_done_ = flush;
  }
  changed_.notify_all();
}

std::uint64_t WindowMessages::flips_requested() const {
  std::lock_guard lock(mutex_);
  return flips_requested_;
}

bool WindowMessages::flip_waiting() const {
  std::lock_guard lock(mutex_);
  return flips_requested_ > flips_shown_;
}

void WindowMessages::flips_shown(std::uint64_t flips) {
  {
    std::lock_guard lock(mutex_);
    // The count only rises; a number already reached changes nothing and notifies nobody.
    if (flips_shown_ >= flips) return;
    flips_shown_ = flips;
  }
  changed_.notify_all();
}

void WindowMessages::start_read(int page, std::uint64_t flips) {
  std::lock_guard lock(mutex_);
  page_being_read_ = page;
  // Kept until read_done(), which counts just these flips as shown; those requested during the
  // read remain waiting.
  flips_being_read_ = flips;
}

void WindowMessages::read_done() {
  {
    std::lock_guard lock(mutex_);
    page_being_read_ = -1;
    flips_shown_ = std::max(flips_shown_, flips_being_read_);
  }
  changed_.notify_all();
}

}  // namespace rastelle
