// Opening and closing windows (initwindow and closegraph): a window is made on a thread of its own,
// entered in the window table and made current; closing takes it down on its thread and empties its
// table entry.
#include <graphics.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include "platform/desktop/fault_report.h"
#include "platform/display/backend.h"
#include "platform/display/cooperative.h"
#include "runtime/exit_files.h"
#include "runtime/input_playback.h"
#include "runtime/recording/window_recording.h"
#include "runtime/terminal_input.h"
#include "runtime/upper_layers.h"
#include "runtime/window_host.h"
#include "runtime/window_open.h"
#include "runtime/window_table.h"
#include "runtime/window_thread.h"

namespace rastelle {

void report_open_failure(std::string_view reason) {
  desktop::report_fault("initwindow", reason, desktop::FaultBox::kShown);
}

namespace {

// Takes down a window that was made but never entered in the table, and ends its thread.
void take_down_unentered(WindowHost& host) {
  host.messages.request_destroy();
  host.thread.join();
  host.data.store(nullptr);
}

// Window sides are 16-bit numbers on the display, as are mouse coordinates.
constexpr int kMaxWindowSide = std::numeric_limits<std::int16_t>::max();

int open_window(int width, int height, const char* title, int left, int top, bool double_buffer,
                bool close_exits) {
  std::string error;
  const display::Backend* backend = display::chosen_backend(error);
  if (backend == nullptr) {
    report_open_failure(error);
    return -1;
  }
  if (width < 0 || height < 0 || width > kMaxWindowSide || height > kMaxWindowSide) {
    const std::string message = "cannot open a window of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels: each side must be 0 to " +
                                std::to_string(kMaxWindowSide);
    report_open_failure(message);
    return -1;
  }

  auto host = std::make_shared<WindowHost>();
  if (!host->messages.make_wake(*backend)) {
    // The system's reason why the window thread's wake-up is not there.
    report_open_failure(std::string("cannot make the window thread's wake-up: ") +
                        std::strerror(errno));
    return -1;
  }
  host->backend = backend;
  host->width = width;
  host->height = height;

  WindowData& record = host->record;
  record.client_width = width;
  record.client_height = height;
  record.start_left = left;
  record.start_top = top;
  record.caption = title != nullptr ? title : "";
  // Stored before the thread starts, so that a close request that comes at once is answered
  // as the caller asked.
  record.close_exits.store(close_exits);
  record.double_buffered.store(double_buffer);
  record.window_handle = host.get();
  host->data.store(&record);

  try {
    // The thread keeps the host alive until it ends, also when a mouse handler closes the window.
    if constexpr (display::kCooperative)
      start_cooperative_window(host);  // no threads: served in turns on this one
    else
      host->thread = std::thread([keep = host] { run_window_thread(*keep); });
  } catch (const std::system_error& e) {
    host->data.store(nullptr);
    report_open_failure(std::string("cannot start the window thread: ") + e.what());
    return -1;
  }

  if (host->messages.wait_while_starting() == WindowState::kFailed) {
    if (host->thread.joinable()) host->thread.join();
    host->data.store(nullptr);
    return -1;  // the thread has said why
  }

  // Everything that may still fail comes before the window is entered in the table, so that a
  // failure leaves the table, the current window and the threads as they were.
  const int number = [&] {
    try {
      host_registry().reserve();
      register_exit_files();
      prepare_input_playback();
      // The default state goes into this window, whatever other threads make current meanwhile.
      if (const auto put_defaults = upper_layers().put_default_drawing_state) {
        WindowPin pin(*host);
        put_defaults(record);
      }
      return host_registry().add(host);
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }();
  if (number < 0) {
    take_down_unentered(*host);
    report_open_failure("not enough memory to open a window");
    return -1;
  }
  // The recording's file is named after the window's number, known from here on.
  start_recording_file(*host);
  host->messages.wake();  // a backend that shows the window's number looks at it again
  start_input_playback();
  // Keys go to the window now: a terminal that console input made raw gets its settings back.
  restore_terminal();
  return number;
}

void close_window(int number) {
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  if (host == nullptr) return;
  host->messages.request_destroy();
  // Without threads, a window's own "thread" is its turn (a mouse handler runs in it).
  const bool own_thread =
      display::kCooperative ? host->in_turn : host->thread_id.load() == std::this_thread::get_id();
  if (!own_thread) host->messages.wait_until_destroyed();
  // Of two threads closing the same window, the one that empties its entry ends its thread.
  if (host_registry().remove(number) == nullptr) return;
  host_registry().forget(number);
  if (own_thread) {
    // A mouse handler closed its own window: the thread takes the window down when the handler
    // returns, and ends on its own.
    if (host->thread.joinable()) host->thread.detach();
  } else if (host->thread.joinable()) {
    host->thread.join();
  }
}

}  // namespace
}  // namespace rastelle

namespace rastelle {

int open_window_or_report(int width, int height, const char* title, int left, int top,
                          bool double_buffer, bool close_exits) {
  int number = -1;
  try {
    number = open_window(width, height, title, left, top, double_buffer, close_exits);
  } catch (const std::bad_alloc&) {
    report_open_failure("not enough memory to open a window");
  } catch (...) {
    report_open_failure("cannot open a window");
  }
  note_window_open_result(number >= 0);
  return number;
}

}  // namespace rastelle

void closegraph(int window) {
  try {
    if (window == WIN_SELECT_CURRENT) window = getcurrentwindow();
    if (window == WIN_SELECT_ALL) {
      for (int i = 0; i < rastelle::windows_made.load(); ++i)
        rastelle::close_window(i);
      return;
    }
    rastelle::close_window(window);
  } catch (...) {
    // Nothing that closing does throws but a failing lock; the window then stays open.
  }
}
