// The window registry: one table of windows by number (entry n is window number n, empty once
// closed), the count of windows ever made and the current window. Numbers only grow and are
// never reused. Who may touch what, on which thread, is written down in runtime/README.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/window_data.h"

namespace rastelle {

struct WindowHost;

// A window host (and the WindowData in it) lives as long as someone holds a reference: the
// table while the window is open, its window thread while that runs, each thread that looked it
// up as its current window (until that thread looks up another), and the callers of find and
// all while they use it. A call that finds its window closed draws nothing.
class WindowRegistry {
 public:
  // Makes room for one more window, so that the add that follows does not run out of memory
  // (unless other threads add windows meanwhile). Throws std::bad_alloc.
  void reserve();
  // Enters an open window with the next number and makes it current; returns the number, or -1
  // (nothing changed) when memory ran out or every number is used.
  int add(std::shared_ptr<WindowHost> host);
  // Empties entry n and, if n was current, leaves no current window. Returns the window, or
  // null when n was not an open window (then nothing changed).
  std::shared_ptr<WindowHost> remove(int n);
  // Makes n current when it is an open window's number; anything else changes nothing.
  void make_current(int n);

  // The open window of number n, or null.
  std::shared_ptr<WindowHost> find(int n);
  // Every open window, in order of number.
  std::vector<std::shared_ptr<WindowHost>> all();
  // Whether any window is open.
  bool any_open();

  // The current window for the calling thread, kept alive for it until it looks up another;
  // null when there is none. What current_window() uses when this thread has not got it yet.
  WindowHost* look_up_current();
  // This thread lets go of its reference to window n, if it holds one, so that a closed window
  // goes away now rather than at this thread's next lookup.
  void forget(int n);

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<WindowHost>> hosts_;  // by number; null once closed
};
WindowRegistry& host_registry();

// The no-current-window number (WIN_SELECT_NONE of the public header).
inline constexpr std::int32_t kNoWindowNumber = -3;

// This thread's window for calls: the pinned one (WindowPin), else the window it last looked up
// as current, which this thread keeps alive (window_table.cpp). current_window() answers from
// here without any lock or reference count while the current number stays the same, so it is
// read by every drawing call: initial-exec, so that inside the shared library reading it is one
// load rather than a call to the dynamic linker's lookup.
struct ThreadWindow {
  WindowData* pinned = nullptr;
  WindowData* cached = nullptr;
  std::int32_t cached_number = kNoWindowNumber;
};
extern constinit thread_local ThreadWindow this_thread_window [[gnu::tls_model("initial-exec")]];

// The current window when this thread has not got it yet, or the no-current-window exit naming
// `call`; the slow half of current_window() (drawing_frame.h).
WindowData& current_window_slowly(const char* call);

// While it lives, every lookup of the current window on this thread answers `host` instead: a
// call made of other calls (initwindow's set-up, graphdefaults) acts on one window throughout,
// whatever other threads make current meanwhile. The caller keeps `host` alive.
class WindowPin {
 public:
  explicit WindowPin(WindowHost& host);
  // Pins the current window (the no-current-window exit naming `call` when there is none).
  explicit WindowPin(const char* call = __builtin_FUNCTION());
  ~WindowPin();
  WindowPin(const WindowPin&) = delete;
  WindowPin& operator=(const WindowPin&) = delete;

 private:
  WindowData* previous_;
};

// The no-current-window exit: the message, after the name of the call that needed the window,
// on stderr and in a message box, then the program ends. Its status is 1 when the last attempt
// to open a window failed (the program never got the window it drew on, and scripts that run it
// must see a failure), else 0.
[[noreturn]] void exit_without_current_window(const char* call);
// Told by initwindow whether its window opened, for the exit status above.
void note_window_open_result(bool opened);

// The number of windows ever made (the number the next one gets) and the current window's
// number or WIN_SELECT_NONE; written under the registry's lock, read anywhere.
extern std::atomic<std::int32_t> windows_made;
extern std::atomic<std::int32_t> current_window_number;

}  // namespace rastelle
