/*
 * Keeps the windows in a vector indexed by number, guarded by one mutex, and publishes the count
 * and the current number as atomics that are read without it. A closed window's entry is emptied
 * but stays, so later numbers do not shift. Each thread also keeps its own reference to the window
 * it last looked up as current, together with the number it had; a pin overrides that window for a
 * while. A lookup that finds no current window ends the program.
 */
#include "runtime/window_table.h"

#include <graphics.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "platform/desktop/fault_report.h"
#include "runtime/drawing_frame.h"
#include "runtime/program_end.h"
#include "runtime/window_host.h"

namespace rastelle {

constinit std::atomic<std::int32_t> windows_made{0};
constinit std::atomic<std::int32_t> current_window_number{WIN_SELECT_NONE};

// The header repeats this number without the public header; the build stops if the two drift
// apart.
static_assert(kNoWindowNumber == WIN_SELECT_NONE);

constinit thread_local ThreadWindow this_thread_window [[gnu::tls_model("initial-exec")]];

namespace {

// Released when the thread ends.
thread_local std::shared_ptr<WindowHost> cached_reference;

}  // namespace

void WindowRegistry::reserve() {
  std::lock_guard lock(mutex_);
  hosts_.reserve(hosts_.size() + 1);
}

int WindowRegistry::add(std::shared_ptr<WindowHost> host) {
  std::lock_guard lock(mutex_);
  // The last number given is the limit minus one, so n + 1 below still fits in 32 bits.
  if (hosts_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return -1;
  try {
    // A copy, since host is used again below; a push_back that throws leaves the table as it was.
    hosts_.push_back(host);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const int n = static_cast<int>(hosts_.size()) - 1;
  host->number.store(n);
  windows_made.store(n + 1, std::memory_order_release);
  // Stored last, so a thread that reads the new current number with acquire also sees the host's
  // number and the count.
  current_window_number.store(n, std::memory_order_release);
  return n;
}

std::shared_ptr<WindowHost> WindowRegistry::remove(int n) {
  std::shared_ptr<WindowHost> host;
  std::lock_guard lock(mutex_);
  if (n < 0 || static_cast<std::size_t>(n) >= hosts_.size()) return nullptr;
  host = std::move(hosts_[n]);
  int current = n;
  // Swaps only if n is still current: with window 2 current, removing 1 leaves 2 current.
  current_window_number.compare_exchange_strong(current, WIN_SELECT_NONE,
                                                std::memory_order_acq_rel);
  return host;
}

void WindowRegistry::make_current(int n) {
  std::lock_guard lock(mutex_);
  if (n >= 0 && static_cast<std::size_t>(n) < hosts_.size() && hosts_[n] != nullptr)
    current_window_number.store(n, std::memory_order_release);
}

std::shared_ptr<WindowHost> WindowRegistry::find(int n) {
  std::lock_guard lock(mutex_);
  if (n < 0 || static_cast<std::size_t>(n) >= hosts_.size()) return nullptr;
  return hosts_[n];
}

std::vector<std::shared_ptr<WindowHost>> WindowRegistry::all() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<WindowHost>> open;
  for (const auto& host : hosts_)
    if (host) open.push_back(host);
  return open;
}

WindowHost* WindowRegistry::look_up_current() {
  std::shared_ptr<WindowHost> host;
  std::int32_t n;
  {
    // The number and its entry are read under one lock, so they match; the old reference is
    // dropped after unlocking, so a host destroyed by that does not hold up the registry.
    std::lock_guard lock(mutex_);
    n = current_window_number.load(std::memory_order_relaxed);
    if (n < 0 || static_cast<std::size_t>(n) >= hosts_.size()) return nullptr;
    host = hosts_[n];
  }
  if (host == nullptr) return nullptr;
  ThreadWindow& t = this_thread_window;
  // The reference given up here may be the last one of a closed window: it goes now. Nothing on
  // this thread still uses it, since calls made of other calls pin their window.
  t.cached = nullptr;
  t.cached_number = WIN_SELECT_NONE;
  cached_reference = std::move(host);
  t.cached = &cached_reference->record;
  t.cached_number = n;
  return cached_reference.get();
}

bool WindowRegistry::any_open() {
  std::lock_guard lock(mutex_);
  for (const std::shared_ptr<WindowHost>& host : hosts_)
    if (host != nullptr) return true;
  return false;
}

void WindowRegistry::forget(int n) {
  ThreadWindow& t = this_thread_window;
  // While a pin is active the reference stays even for window n, because the pin may point into
  // that window's record.
  if (t.cached_number != n || t.pinned != nullptr) return;
  t.cached = nullptr;
  t.cached_number = WIN_SELECT_NONE;
  cached_reference.reset();
}

WindowRegistry& host_registry() {
  // Never destroyed: window threads and the exit handlers use it while the program ends.
  static WindowRegistry* const registry = new WindowRegistry;
  return *registry;
}

WindowPin::WindowPin(WindowHost& host) : previous_(this_thread_window.pinned) {
  this_thread_window.pinned = &host.record;
}

// Inside another pin this pins the same window again. Pins restore the previous one when they end,
// so they must end in reverse order, on the thread that made them.
WindowPin::WindowPin(const char* call) : previous_(this_thread_window.pinned) {
  this_thread_window.pinned = &current_window(call);
}

WindowPin::~WindowPin() {
  this_thread_window.pinned = previous_;
}

WindowData& current_window_slowly(const char* call) {
  WindowHost* host = host_registry().look_up_current();
  if (host == nullptr) exit_without_current_window(call);
  return host->record;
}

namespace {
std::atomic<bool> last_open_failed{false};
}  // namespace

void note_window_open_result(bool opened) {
  last_open_failed.store(!opened, std::memory_order_relaxed);
}

void exit_without_current_window(const char* call) {
  desktop::report_fault(call != nullptr ? call : "",
                        "Drawing operation was attempted when there was no current window.",
                        desktop::FaultBox::kShown);
  std::exit(last_open_failed.load(std::memory_order_relaxed) ? 1 : 0);
}

WindowData* window_record(WindowHandle hwnd, const char* call) {
  // Null once the window thread has taken the window down, so callers must check; a null handle
  // means the current window.
  if (hwnd != nullptr) return hwnd->data.load(std::memory_order_acquire);
  return &current_window(call);
}

}  // namespace rastelle

using rastelle::WindowData;
using rastelle::WindowHandle;

int getcurrentwindow(void) {
  return rastelle::current_window_number.load(std::memory_order_acquire);
}

// A number with no open window is ignored, WIN_SELECT_NONE included, so this cannot deselect the
// current window.
void setcurrentwindow(int window) {
  rastelle::host_registry().make_current(window);
}
