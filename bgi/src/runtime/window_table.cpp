#include "runtime/window_table.h"

#include <graphics.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/program_end.h"
#include "runtime/window_host.h"

constinit rastelle::WindowTable BGI__WindowTable;
constinit std::atomic<std::int32_t> BGI__WindowCount{0};
constinit std::atomic<std::int32_t> BGI__CurrentWindow{WIN_SELECT_NONE};

namespace rastelle {

std::atomic<WindowHandle>* WindowTable::slot(int n) const {
  if (n < kFirstChunk) {  // the usual case: one of a program's first windows
    std::atomic<WindowHandle>* chunk = chunks_[0].load(std::memory_order_acquire);
    return chunk == nullptr ? nullptr : chunk + n;
  }
  // Chunk c starts at kFirstChunk * (2^c - 1).
  const unsigned q = static_cast<unsigned>(n) / kFirstChunk + 1;
  const int c = 31 - __builtin_clz(q);
  const int offset = n - kFirstChunk * ((1 << c) - 1);
  std::atomic<WindowHandle>* chunk = chunks_[c].load(std::memory_order_acquire);
  return chunk == nullptr ? nullptr : chunk + offset;
}

WindowHandle WindowTable::at(int n) const {
  if (n < 0 || n >= BGI__WindowCount.load(std::memory_order_acquire)) return nullptr;
  std::atomic<WindowHandle>* s = slot(n);
  return s == nullptr ? nullptr : s->load(std::memory_order_acquire);
}

int WindowTable::append(WindowHandle window) {
  std::lock_guard lock(append_mutex_);
  const int n = BGI__WindowCount.load(std::memory_order_relaxed);
  if (n == INT32_MAX) return -1;
  const unsigned q = static_cast<unsigned>(n) / kFirstChunk + 1;
  const int c = 31 - __builtin_clz(q);
  if (c >= kChunks) return -1;
  if (chunks_[c].load(std::memory_order_relaxed) == nullptr) {
    // Chunks stay for the life of the program, as the numbers do.
    auto* chunk = new (std::nothrow) std::atomic<WindowHandle>[std::size_t{kFirstChunk} << c]();
    if (chunk == nullptr) return -1;
    chunks_[c].store(chunk, std::memory_order_release);
  }
  slot(n)->store(window, std::memory_order_release);
  BGI__WindowCount.store(n + 1, std::memory_order_release);
  return n;
}

void WindowTable::clear(int n) {
  if (n < 0 || n >= BGI__WindowCount.load(std::memory_order_acquire)) return;
  if (std::atomic<WindowHandle>* s = slot(n)) s->store(nullptr, std::memory_order_release);
}

void HostRegistry::add(int number, std::shared_ptr<WindowHost> host) {
  std::lock_guard lock(mutex_);
  if (hosts_.size() <= static_cast<std::size_t>(number)) hosts_.resize(number + 1);
  hosts_[number] = std::move(host);
}

void HostRegistry::remove(int number) {
  std::shared_ptr<WindowHost> dropped;  // released after the lock
  std::lock_guard lock(mutex_);
  if (number >= 0 && static_cast<std::size_t>(number) < hosts_.size())
    dropped = std::move(hosts_[number]);
}

std::shared_ptr<WindowHost> HostRegistry::find(int number) {
  std::lock_guard lock(mutex_);
  if (number < 0 || static_cast<std::size_t>(number) >= hosts_.size()) return nullptr;
  return hosts_[number];
}

std::vector<std::shared_ptr<WindowHost>> HostRegistry::all() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<WindowHost>> open;
  for (const auto& host : hosts_)
    if (host) open.push_back(host);
  return open;
}

HostRegistry& host_registry() {
  // Never destroyed: window threads and the exit handlers use it while the program ends.
  static HostRegistry* const registry = new HostRegistry;
  return *registry;
}

namespace {
std::atomic<bool> last_open_failed{false};
}  // namespace

void note_window_open_result(bool opened) {
  last_open_failed.store(!opened, std::memory_order_relaxed);
}

void exit_without_current_window() {
  showerrorbox("Drawing operation was attempted when there was no current window.");
  std::exit(last_open_failed.load(std::memory_order_relaxed) ? 1 : 0);
}

}  // namespace rastelle

using rastelle::WindowData;
using rastelle::WindowHandle;

WindowData* BGI__GetWindowDataPtr(WindowHandle hwnd) {
  if (hwnd != nullptr) return hwnd->data.load(std::memory_order_acquire);
  // Every call that acts on the current window comes here first: where the close button has
  // asked for the program's end, it ends here.
  rastelle::end_program_if_requested();
  const WindowHandle current =
      BGI__WindowTable.at(BGI__CurrentWindow.load(std::memory_order_acquire));
  WindowData* data = current == nullptr ? nullptr : current->data.load(std::memory_order_acquire);
  if (data == nullptr) rastelle::exit_without_current_window();
  return data;
}

int getcurrentwindow(void) {
  return BGI__CurrentWindow.load(std::memory_order_acquire);
}

void setcurrentwindow(int window) {
  if (BGI__WindowTable.at(window) != nullptr)
    BGI__CurrentWindow.store(window, std::memory_order_release);
}
