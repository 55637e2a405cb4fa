// The window thread's serve loop, and the making and taking down of its window (see
// window_thread.h for how the thread's work is divided).
#include "runtime/window_thread.h"

#include <graphics.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "platform/desktop/fault_report.h"
#include "platform/display/cooperative.h"
#include "runtime/display_scale.h"
#include "runtime/key_queue.h"
#include "runtime/lost_display.h"
#include "runtime/program_activity.h"
#include "runtime/program_end.h"
#include "runtime/recording/window_recording.h"
#include "runtime/repaint.h"
#include "runtime/snapshot.h"
#include "runtime/system_metrics.h"
#include "runtime/window_host.h"
#include "runtime/window_modal.h"
#include "runtime/window_open.h"
#include "runtime/window_pages.h"
#include "runtime/window_procedure.h"

namespace rastelle {
namespace {

using Clock = WindowThreadState::Clock;

constexpr std::chrono::milliseconds kTakeDownLockWait{5000};
constexpr int kStalledDisplayRetryMs = 50;

// With the program's end requested by a close button: wakes the getch calls waiting on this
// window (once), and ends the program itself when the grace period has run out with no
// library call from the program.
void look_at_program_end(WindowHost& host, WindowData& window, WindowThreadState& ts) {
  if (!program_end_requested.load(std::memory_order_relaxed)) return;
  if (!ts.end_seen) {
    ts.end_seen = true;
    { std::lock_guard lock(window.input_mutex); }
    window.key_event.notify_all();
  }
  if (claim_program_end_after_grace()) exit_from_close_button(host);
}

// Taking the window down: the last repaint, the snapshot and the recording, then the pages (unless
// another thread still draws after 5000 ms: they are then left to the end of the thread), then the
// display's window. getch calls waiting on the window look again before the closer goes on.
void take_down(WindowHost& host, WindowData& window, WindowThreadState& ts) {
  paint(host, window);
  look_at_read(host, true);
  write_snapshot_of(host);
  finish_recording_of(host);
  finish_requested_recording(host);
  release_key_waiters(window);
  if (window.page_lock.try_lock_for(kTakeDownLockWait)) {
    release_pages(window);
    window.page_lock.unlock();
    ts.pages_released = true;
  }
  display::BackendWindow* gone = host.backend_window;
  {
    std::lock_guard shown(host.picture_mutex);
    host.backend_window = nullptr;
    host.screen.release();
  }
  host.backend->destroy(gone);
  host.messages.set_state(WindowState::kDestroyed);
}

enum class Turn { kWorked, kIdle, kTakenDown };

// One turn of the window's service: the display's events, the requests and events played in,
// a menu command chosen, the take-down, the repaint. kIdle with how long the thread may sleep
// (`timeout`, -1 for as long as nothing wakes it) when there was nothing to do.
Turn serve_turn(WindowHost& host, WindowData& window, WindowThreadState& ts, int& timeout) {
  bool worked = false;
  display::Event event;
  while (!ts.display_lost && host.backend->next_event(host.backend_window, event)) {
    worked = true;
    handle_event(host, window, ts.clicks, event);
    if (event.type == display::EventType::kLost) {
      ts.display_lost = true;
      end_program_for_lost_display(host);
    }
    if (host.menu_command != MenuCommand::kNone) break;  // run before what follows
  }

  WindowMessages::Requests requests = host.messages.take_requests();
  bool destroy = requests.destroy;
  if (requests.cursor >= 0 && !ts.display_lost) {
    host.backend->set_busy_cursor(host.backend_window, requests.cursor == 1);
    host.messages.note_pointer(requests.cursor == 1);
  }
  // Events played in are handled one by one; one that chooses a menu command has it run
  // before the next (the menu's keys may be followed by the dialog's answer).
  for (const display::Event& e : requests.injected) {
    handle_event(host, window, ts.clicks, e);
    if (host.menu_command != MenuCommand::kNone && !destroy) {
      run_menu_command_on_thread(host, window, ts);
      destroy = host.messages.destroy_requested();
    }
    host.menu_command = MenuCommand::kNone;
  }
  if (!requests.injected.empty()) {
    note_input_delivered(window);
    worked = true;
  }
  look_at_program_end(host, window, ts);
  if (host.menu_command != MenuCommand::kNone) {
    // Chosen from the display's events above.
    if (!destroy) run_menu_command_on_thread(host, window, ts);
    host.menu_command = MenuCommand::kNone;
    worked = true;
    destroy = host.messages.destroy_requested();
  }
  if (destroy) {
    take_down(host, window, ts);
    return Turn::kTakenDown;
  }

  if (repaint_and_flush(host, window, ts)) worked = true;
  // Whatever was done may have let more arrive (a repaint reads the display's replies and
  // the events queued behind them): look again before sleeping.
  if (worked) return Turn::kWorked;

  // A stalled display tells when it takes our pages through its connection, and a page the
  // display reads is looked at again now and then, to notice a stalled display.
  timeout = ts.repaint_put_off || host.messages.page_being_read() >= 0
                ? kStalledDisplayRetryMs
                : repaint_wait_ms(host, window, ts, Clock::now());
  // A requested end of the program has a deadline too.
  if (const int grace = program_end_grace_left_ms(); grace >= 0)
    timeout = timeout < 0 ? grace : std::min(timeout, grace);
  return Turn::kIdle;
}

void serve(WindowHost& host, WindowData& window, WindowThreadState& ts) {
  const int display_fd = host.backend->connection_fd(host.backend_window);
  for (;;) {
    int timeout = -1;
    switch (serve_turn(host, window, ts, timeout)) {
      case Turn::kTakenDown:
        return;
      case Turn::kWorked:
        continue;
      case Turn::kIdle:
        // What woke the thread is looked at on the next turn: the backend reports a lost
        // connection through next_event.
        host.messages.wait(ts.display_lost ? -1 : display_fd, timeout);
        break;
    }
  }
}

void fail(WindowHost& host, const std::string& message) {
  report_open_failure(message);
  host.messages.set_state(WindowState::kFailed);
}

// Makes the window and its pages and shows it. False, after saying why, when it cannot; `shown`
// is the backend window until the window is ready (for the caller to take down when memory runs
// out on the way).
bool start_window(WindowHost& host, WindowData& window, display::BackendWindow*& shown) {
  // The outer window: the drawing area, plus a frame of our own when there is no caption bar.
  const SystemMetrics metrics = frame_metrics();
  display::WindowSpec spec;
  spec.client_width = window.client_width;
  spec.client_height = window.client_height;
  spec.left = window.start_left;
  spec.top = window.start_top;
  spec.caption = window.caption;
  spec.number = &host.number;
  if (window.caption.empty()) {
    spec.frame_x = metrics.frame_x;
    spec.frame_y = metrics.frame_y;
  }
  // Shown N times larger (RASTELLE_SCALE): the position, given in page pixels like every size
  // the program sees, becomes screen pixels.
  spec.scale = window_scale(
      *host.backend, spec.client_width + 2 * spec.frame_x,
      spec.client_height + 2 * spec.frame_y + (spec.caption.empty() ? 0 : metrics.caption_height));
  spec.left = raster::saturate32(std::int64_t{spec.left} * spec.scale);
  spec.top = raster::saturate32(std::int64_t{spec.top} * spec.scale);
  std::string error;
  shown = host.backend->create(spec, host.messages.thread_wake(), error);
  if (shown == nullptr) {
    fail(host, error);
    return false;
  }

  // The pages, then the screen picture when it is needed.
  try {
    host.recorder = make_window_recorder(spec.client_width, spec.client_height);
  } catch (const std::bad_alloc&) {
    desktop::report_fault("RASTELLE_RECORD", "not enough memory to record the window");
  }
  const bool pages_made = make_pages(host, window, shown);
  host.keeps_screen = pages_made && screen_picture_needed(host);
  bool screen_made = true;
  if (host.keeps_screen) {
    std::lock_guard lock(host.picture_mutex);
    screen_made = host.screen.allocate(spec.client_width, spec.client_height);
  }
  if (!pages_made || !screen_made) {
    {
      std::lock_guard pages(window.page_lock);
      release_pages(window);
    }
    host.backend->destroy(shown);
    shown = nullptr;
    fail(host, std::string("not enough memory for the ") +
                   (pages_made ? "screen picture" : "pages") + " of a " +
                   std::to_string(spec.client_width) + " x " + std::to_string(spec.client_height) +
                   " window");
    return false;
  }
  window.visual_page.store(0);
  window.active_page.store(0);

  {
    std::lock_guard lock(host.picture_mutex);
    host.backend_window = shown;
  }
  host.backend->show(shown);
  report_whole_damage(window);
  paint(host, window);  // the window shows its visual page at once

  return true;
}

// Taken down. Pages that a drawing call held on to go now; the record itself stays for the
// calls that still hold it and goes with the last of them.
void finish_taken_down(WindowHost& host, WindowData& window, WindowThreadState& ts) {
  if (!ts.pages_released) {
    std::lock_guard pages(window.page_lock);
    release_pages(window);
  }
  host.data.store(nullptr);
}

}  // namespace

void run_window_thread(WindowHost& host) {
  WindowData& window = host.record;
  host.thread_id.store(std::this_thread::get_id());
  window.page_lock.never_bias_this_thread();  // it takes the lock only to repaint
  mark_library_thread();
  // The window thread is woken by the program's own calls (a flip, the first damage after a
  // repaint); as a batch thread it does not take the processor from the thread that woke it,
  // which goes on drawing while the repaint waits for a free processor. Where the policy is
  // refused the thread keeps the default one.
  sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);

  display::BackendWindow* shown = nullptr;
  bool started = false;
  try {
    started = start_window(host, window, shown);
  } catch (const std::bad_alloc&) {
    // Memory ran out on the way: nothing of the window is kept and initwindow answers -1.
    {
      std::lock_guard lock(host.picture_mutex);
      host.backend_window = nullptr;
      host.screen.release();
    }
    if (shown != nullptr) {
      {
        std::lock_guard pages(window.page_lock);
        release_pages(window);
      }
      host.backend->destroy(shown);
    }
    report_open_failure("not enough memory to open a window");
    host.messages.set_state(WindowState::kFailed);
  }
  if (!started) return;

  WindowThreadState ts;
  ts.last_paint = Clock::now();
  host.messages.set_state(WindowState::kReady);
  serve(host, window, ts);
  finish_taken_down(host, window, ts);
}

// ---- A build without threads (platform/display/cooperative.h): the windows served in turns on
// the one thread, whenever the library waits ----

namespace {

struct CooperativeWindow {
  std::shared_ptr<WindowHost> host;
  WindowThreadState ts;
};

// Only the one thread touches the list.
std::vector<std::unique_ptr<CooperativeWindow>>& cooperative_windows() {
  static auto* const windows = new std::vector<std::unique_ptr<CooperativeWindow>>;
  return *windows;
}

// A turn of every window whose turn is not running already (a menu command's dialog waits in
// the turn of its window, which goes on repainting through the modal pump meanwhile).
void cooperative_turn() {
  auto& windows = cooperative_windows();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    CooperativeWindow& served = *windows[i];
    WindowHost& host = *served.host;
    if (host.in_turn) continue;
    host.in_turn = true;
    Turn turn = Turn::kWorked;
    int timeout = -1;
    // What one turn lets arrive is served in the same one, a few times at most.
    for (int round = 0; round < 4 && turn == Turn::kWorked; ++round)
      turn = serve_turn(host, host.record, served.ts, timeout);
    host.in_turn = false;
    if (turn != Turn::kTakenDown) continue;
    finish_taken_down(host, host.record, served.ts);
    // The list may have changed during the turn (a window opened by a mouse handler).
    for (std::size_t k = 0; k < windows.size(); ++k)
      if (windows[k].get() == &served) {
        windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    i = static_cast<std::size_t>(-1);  // from the start again: the list has moved
  }
}

}  // namespace

void start_cooperative_window(const std::shared_ptr<WindowHost>& host) {
  WindowData& window = host->record;
  display::BackendWindow* shown = nullptr;
  bool started = false;
  try {
    started = start_window(*host, window, shown);
  } catch (const std::bad_alloc&) {
    if (shown != nullptr) {
      {
        std::lock_guard pages(window.page_lock);
        release_pages(window);
      }
      host->backend->destroy(shown);
    }
    {
      std::lock_guard lock(host->picture_mutex);
      host->backend_window = nullptr;
      host->screen.release();
    }
    report_open_failure("not enough memory to open a window");
    host->messages.set_state(WindowState::kFailed);
  }
  if (!started) return;
  auto served = std::make_unique<CooperativeWindow>();
  served->host = host;
  served->ts.last_paint = Clock::now();
  cooperative_windows().push_back(std::move(served));
  display::add_cooperative_work(cooperative_turn);
  host->messages.set_state(WindowState::kReady);
}

}  // namespace rastelle
