// The window table (entry n is window number n, null once closed), the count of windows ever
// made, and the current window. Numbers only grow and are never reused. Lookups take no lock:
// every drawing call starts with one.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/window_data.h"

namespace rastelle {

struct WindowHost;

// Chunked so that entries never move while another thread reads them (a mouse handler runs on
// a window thread and may draw): chunk c holds kFirstChunk << c entries.
class WindowTable {
 public:
  constexpr WindowTable() = default;

  // The window of number n, or null when n is not an open window's number.
  WindowHandle at(int n) const;
  // Appends a window and returns its number (BGI__WindowCount before the call); -1 when the
  // table is full or memory ran out.
  int append(WindowHandle window);
  void clear(int n);

 private:
  static constexpr int kFirstChunk = 32;
  static constexpr int kChunks = 26;  // room for more than 2^31 numbers
  std::atomic<WindowHandle>* slot(int n) const;

  std::atomic<std::atomic<WindowHandle>*> chunks_[kChunks]{};
  std::mutex append_mutex_;
};

// Keeps window hosts alive for the threads other than the caller's (input playback, snapshots
// at exit, the close button): they hold a shared reference while they use one.
class HostRegistry {
 public:
  void add(int number, std::shared_ptr<WindowHost> host);
  void remove(int number);
  std::shared_ptr<WindowHost> find(int number);
  std::vector<std::shared_ptr<WindowHost>> all();

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<WindowHost>> hosts_;  // by number; null when closed
};
HostRegistry& host_registry();

// The no-current-window exit: the message on stderr and in a message box, then the program ends.
// Its status is 1 when the last attempt to open a window failed (the program never got the
// window it drew on, and scripts that run it must see a failure), else 0.
[[noreturn]] void exit_without_current_window();
// Told by initwindow whether its window opened, for the exit status above.
void note_window_open_result(bool opened);

}  // namespace rastelle

extern rastelle::WindowTable BGI__WindowTable;
extern std::atomic<std::int32_t> BGI__WindowCount;
extern std::atomic<std::int32_t> BGI__CurrentWindow;
