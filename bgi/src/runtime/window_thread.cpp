// The window thread: makes the window and its pages, then serves the window — display events,
// events played in, repaints and flush requests — sleeping while there is nothing to do, until
// the window is taken down.
#include <graphics.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/desktop/modal_pump.h"
#include "runtime/display_scale.h"
#include "runtime/key_queue.h"
#include "runtime/lost_display.h"
#include "runtime/program_activity.h"
#include "runtime/program_end.h"
#include "runtime/recording/window_recording.h"
#include "runtime/snapshot.h"
#include "runtime/system_metrics.h"
#include "runtime/window_host.h"
#include "runtime/window_procedure.h"

namespace rastelle {
namespace {

using Clock = std::chrono::steady_clock;

// Repaints of the page that the program draws on (the visual page is the active page) hold the
// drawing lock while they copy or while the display reads the page, so that the screen never
// shows a drawing call half done. They come at most every kRepaintInterval, well above any
// screen's refresh rate, and after a repaint that held the lock for a time t the next waits
// kLockShare x t: repaints take at most about 1 / kLockShare of a drawing loop's time whatever
// the size of the window and of what changed. Any other repaint (a flip, a page shown while the
// program draws on another) is presented as soon as the display has taken the previous one.
// Flush requests repaint at once.
constexpr std::chrono::milliseconds kRepaintInterval{4};
constexpr int kLockShare = 8;
constexpr std::chrono::milliseconds kTakeDownLockWait{5000};

struct ThreadState {
  ClickTracker clicks;
  Clock::time_point last_paint{};
  Clock::duration last_hold{};  // how long the last repaint held the drawing lock
  bool display_lost = false;
  bool pages_released = false;
  bool repaint_put_off = false;  // the display was stalled at the last repaint
  bool end_seen = false;         // the getch calls on this window were woken for the end
};

// With the program's end requested by a close button: wakes the getch calls waiting on this
// window (once), and ends the program itself when the grace period has run out with no
// library call from the program.
void look_at_program_end(WindowHost& host, WindowData& window, ThreadState& ts) {
  if (!program_end_requested.load(std::memory_order_relaxed)) return;
  if (!ts.end_seen) {
    ts.end_seen = true;
    { std::lock_guard lock(window.input_mutex); }
    window.key_event.notify_all();
  }
  if (claim_program_end_after_grace()) exit_from_close_button(host);
}

constexpr int kStalledDisplayRetryMs = 50;

// Counts the flips up to `flips` as shown and tells the flipping calls that wait.
void flips_shown(WindowHost& host, std::uint64_t flips) {
  {
    std::lock_guard lock(host.mutex);
    if (host.flips_shown >= flips) return;
    host.flips_shown = flips;
  }
  host.changed.notify_all();
}

// Once the display has taken a page presented without the drawing lock (waiting for that,
// bounded, when `wait`): the flips it showed count as shown, and calls waiting to draw on the
// page go on. Only the window thread writes page_being_read, so it reads it without the mutex.
void look_at_read(WindowHost& host, bool wait) {
  if (host.page_being_read < 0) return;
  if (wait)
    host.backend->finish(host.backend_window);
  else if (host.backend->taking(host.backend_window))
    return;
  {
    std::lock_guard lock(host.mutex);
    host.page_being_read = -1;
    host.flips_shown = std::max(host.flips_shown, host.flips_being_read);
  }
  host.changed.notify_all();
}

raster::Rect bounds_of(const std::vector<raster::Rect>& rects) {
  raster::Rect all = rects.front();
  for (const raster::Rect& r : rects)
    all = raster::Rect{std::min(all.left, r.left), std::min(all.top, r.top),
                       std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
  return all;
}

// Presents the damage of the visual page. A page that the display reads in place is presented
// under the drawing lock; when the program draws on that page the lock is held until the display
// is done with it, so that a repaint never shows a page in the middle of a drawing call and no
// drawing call writes a page that the display still reads. A page the program does not draw on
// is left to the display once sent (page_being_read): calls that would make it the active page
// wait for the display instead. While the display is stalled (busy) a page read in place is not
// presented at all, since sending could block, and the damage stays for later. Any other page
// is copied into the screen picture under the lock and sent from there after it, so that a slow
// display (a remote one, say) never holds up drawing calls. False when the repaint was put off;
// `held` gets how long the drawing lock was held.
bool paint(WindowHost& host, WindowData& window, Clock::duration* held = nullptr) {
  if (host.backend_window == nullptr) return true;
  const display::Backend& backend = *host.backend;
  display::BackendWindow* const shown = host.backend_window;
  look_at_read(host, true);  // nothing more is sent while the display reads a page
  const std::vector<raster::Rect>* rects = nullptr;
  std::uint64_t flips = 0;
  bool in_place = false, left_to_display = false;
  {
    // Painting waits for the drawing lock without limit: a drawing frame is short.
    std::lock_guard pages(window.page_lock);
    const Clock::time_point locked_at = Clock::now();
    struct Hold {
      Clock::time_point since;
      Clock::duration* out;
      ~Hold() {
        if (out != nullptr) *out = Clock::now() - since;
      }
    } hold{locked_at, held};
    const int index = window.visual_page.load(std::memory_order_relaxed);
    in_place = host.page_read_in_place[index];
    if (in_place && backend.busy(shown)) return false;
    {
      std::lock_guard lock(host.mutex);
      flips = host.flips_requested;
    }
    rects = &host.damage.take();
    host.damage_pending.store(false, std::memory_order_relaxed);
    const raster::Surface& page = window.page_surface[index];
    if (rects->empty() || page.width() != host.width || page.height() != host.height) {
      flips_shown(host, flips);  // nothing to show (or the pages are gone): no flip waits on it
      return true;
    }
    if (host.keeps_screen) {
      std::lock_guard picture(host.picture_mutex);
      for (const raster::Rect& rect : *rects) {
        const std::size_t row_bytes =
            static_cast<std::size_t>(rect.width()) * sizeof(raster::Pixel);
        for (int y = rect.top; y < rect.bottom; ++y)
          std::memcpy(host.screen.row(y) + rect.left, page.row(y) + rect.left, row_bytes);
      }
    }
    if (in_place) {
      backend.present(shown, index, page, rects->data(), static_cast<int>(rects->size()));
      host.repaints.fetch_add(1, std::memory_order_relaxed);
      if (index == window.active_page.load(std::memory_order_relaxed)) {
        backend.finish(shown);
      } else {
        left_to_display = true;
        std::lock_guard lock(host.mutex);
        host.page_being_read = index;
        host.flips_being_read = flips;
      }
    }
  }
  // Only this thread writes the screen picture: it is read here without picture_mutex.
  if (!in_place) {
    backend.present(shown, -1, host.screen, rects->data(), static_cast<int>(rects->size()));
    backend.finish(shown);
    host.repaints.fetch_add(1, std::memory_order_relaxed);
  }
  if (!left_to_display) flips_shown(host, flips);
  record_repaint(host, bounds_of(*rects));
  return true;
}

// The four pages, zero-filled (black), each with its device context: in memory that the backend
// shows without a copy where it offers some, else our own. False when memory is short; the
// caller then releases what was made.
bool make_pages(WindowHost& host, WindowData& window, display::BackendWindow* shown) {
  static_assert(kPageCount <= display::kPageSlots);
  std::lock_guard pages(window.page_lock);
  host.damage.reset(host.width, host.height);
  for (int i = 0; i < kPageCount; ++i) {
    raster::Surface& page = window.page_surface[i];
    host.page_read_in_place[i] = host.backend->make_page(shown, i, page);
    if (!host.page_read_in_place[i] && !page.allocate(window.client_width, window.client_height))
      return false;
    window.page_dc[i].surface = &page;
  }
  return true;
}

// The caller holds the drawing lock. From here on calls that still hold the record draw nothing.
void release_pages(WindowData& window) {
  window.closed = true;
  for (int i = 0; i < kPageCount; ++i) {
    window.page_dc[i].surface = nullptr;
    window.page_surface[i].release();
  }
}

// Whether the screen picture is needed: where nothing else shows the windows (headless), where
// the run may ask for snapshots, where it records the window, and to send any page that the display
// does not read in place.
bool screen_picture_needed(const WindowHost& host) {
  if (!host.backend->has_screen || snapshots_wanted() || host.recorder != nullptr) return true;
  for (int i = 0; i < kPageCount; ++i)
    if (!host.page_read_in_place[i]) return true;
  return false;
}

void set_state(WindowHost& host, WindowState state) {
  {
    std::lock_guard lock(host.mutex);
    host.state = state;
  }
  host.changed.notify_all();
}

// Taking the window down: the last repaint, the snapshot and the recording, then the pages (unless
// another thread still draws after 5000 ms: they are then left to the end of the thread), then the
// display's window. getch calls waiting on the window look again before the closer goes on.
void take_down(WindowHost& host, WindowData& window, ThreadState& ts) {
  paint(host, window);
  look_at_read(host, true);
  write_snapshot_of(host);
  finish_recording_of(host);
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
  set_state(host, WindowState::kDestroyed);
}

// Milliseconds until a repaint is due, 0 for now, -1 when none is pending or the display still
// reads the page presented last (its answer on the connection wakes the thread).
int repaint_wait_ms(WindowHost& host, WindowData& window, const ThreadState& ts,
                    Clock::time_point now) {
  if (!host.damage_pending.load(std::memory_order_acquire)) return -1;
  if (host.page_being_read >= 0) return -1;
  if (window.visual_page.load(std::memory_order_relaxed) !=
      window.active_page.load(std::memory_order_relaxed))
    return 0;  // the program draws elsewhere: the repaint holds up nothing
  {
    std::lock_guard lock(host.mutex);
    if (host.flips_requested > host.flips_shown) return 0;  // a flip is shown at once
  }
  const auto due =
      ts.last_paint + std::max<Clock::duration>(kRepaintInterval, kLockShare * ts.last_hold);
  if (now >= due) return 0;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() +
                          1);
}

// Serves flush requests that are due and repaints what is due; true when it painted.
bool repaint_and_flush(WindowHost& host, WindowData& window, ThreadState& ts) {
  const Clock::time_point now = Clock::now();
  std::uint64_t flush_target;
  bool flush_due;
  {
    std::lock_guard lock(host.mutex);
    flush_target = host.flushes_requested;
    flush_due = host.flushes_done < flush_target;
  }
  bool painted = false;
  look_at_read(host, false);  // a page the display has taken frees the next present
  if (flush_due || repaint_wait_ms(host, window, ts, now) == 0) {
    const std::uint64_t before = host.repaints.load(std::memory_order_relaxed);
    Clock::duration held{};
    ts.repaint_put_off = !paint(host, window, &held);
    if (host.repaints.load(std::memory_order_relaxed) != before) {
      ts.last_paint = now;
      ts.last_hold = held;
      painted = true;
    }
  }
  if (flush_due) {
    look_at_read(host, true);  // flushed means on the screen
    {
      std::lock_guard lock(host.mutex);
      host.flushes_done = flush_target;
    }
    host.changed.notify_all();
  }
  return painted;
}

// While a menu command's dialog is open on this thread, the window goes on repainting (and
// serving flush requests); what the user does to the window itself waits, as under any modal
// dialog: key and pointer events are dropped, a close is ignored, events played in stay queued.
// False once the window is being taken down: the dialog then gives up.
struct ModalContext {
  WindowHost* host;
  WindowData* window;
  ThreadState* ts;
};

bool pump_under_dialog(void* context) {
  ModalContext& c = *static_cast<ModalContext*>(context);
  WindowHost& host = *c.host;
  ThreadState& ts = *c.ts;
  display::Event event;
  while (!ts.display_lost && host.backend->next_event(host.backend_window, event)) {
    if (event.type == display::EventType::kLost) {
      ts.display_lost = true;
      end_program_for_lost_display(host);
    }
    if (event.type == display::EventType::kExpose ||
        event.type == display::EventType::kFrameExtents)
      handle_event(host, *c.window, ts.clicks, event);
  }
  host.wake.clear();
  repaint_and_flush(host, *c.window, ts);
  std::lock_guard lock(host.mutex);
  return !host.destroy_requested;
}

void run_menu_command_on_thread(WindowHost& host, WindowData& window, ThreadState& ts) {
  const MenuCommand command = std::exchange(host.menu_command, MenuCommand::kNone);
  ModalContext context{&host, &window, &ts};
  desktop::ModalPump pump;
  pump.fds[0] = host.wake.fd();
  pump.fds[1] = ts.display_lost ? -1 : host.backend->connection_fd(host.backend_window);
  pump.run = pump_under_dialog;
  pump.context = &context;
  desktop::ModalPumpScope scope(&pump);
  run_menu_command(host, command);
}

void serve(WindowHost& host, WindowData& window, ThreadState& ts) {
  const int display_fd = host.backend->connection_fd(host.backend_window);
  for (;;) {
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

    std::deque<display::Event> injected;
    bool destroy;
    int cursor_request;
    {
      std::lock_guard lock(host.mutex);
      injected.swap(host.injected);
      destroy = host.destroy_requested;
      cursor_request = std::exchange(host.cursor_request, -1);
    }
    if (cursor_request >= 0 && !ts.display_lost) {
      host.backend->set_busy_cursor(host.backend_window, cursor_request == 1);
      std::lock_guard lock(host.mutex);
      host.pointer_busy = cursor_request == 1;
    }
    // Events played in are handled one by one; one that chooses a menu command has it run
    // before the next (the menu's keys may be followed by the dialog's answer).
    for (const display::Event& e : injected) {
      handle_event(host, window, ts.clicks, e);
      if (host.menu_command != MenuCommand::kNone && !destroy) {
        run_menu_command_on_thread(host, window, ts);
        std::lock_guard lock(host.mutex);
        destroy = host.destroy_requested;
      }
      host.menu_command = MenuCommand::kNone;
    }
    if (!injected.empty()) {
      note_input_delivered(window);
      worked = true;
    }
    look_at_program_end(host, window, ts);
    if (host.menu_command != MenuCommand::kNone) {
      // Chosen from the display's events above.
      if (!destroy) run_menu_command_on_thread(host, window, ts);
      host.menu_command = MenuCommand::kNone;
      worked = true;
      std::lock_guard lock(host.mutex);
      destroy = host.destroy_requested;
    }
    if (destroy) {
      take_down(host, window, ts);
      return;
    }

    if (repaint_and_flush(host, window, ts)) worked = true;
    // Whatever was done may have let more arrive (a repaint reads the display's replies and
    // the events queued behind them): look again before sleeping.
    if (worked) continue;

    // A stalled display tells when it takes our pages through its connection; look again
    // now and then all the same.
    // A page the display reads is looked at again now and then, to notice a stalled display.
    int timeout = ts.repaint_put_off || host.page_being_read >= 0
                      ? kStalledDisplayRetryMs
                      : repaint_wait_ms(host, window, ts, Clock::now());
    // A requested end of the program has a deadline too.
    if (const int grace = program_end_grace_left_ms(); grace >= 0)
      timeout = timeout < 0 ? grace : std::min(timeout, grace);
    // A hung-up connection: the backend reports the loss through next_event, asked next turn.
    host.wake.sleep(ts.display_lost ? -1 : display_fd, timeout);
  }
}

void fail(WindowHost& host, const std::string& message) {
  showerrorbox(message.c_str());
  set_state(host, WindowState::kFailed);
}

}  // namespace

bool flush_repaints(WindowHost& host, std::chrono::milliseconds timeout) {
  if (host.thread_id.load() == std::this_thread::get_id()) {
    if (WindowData* window = host.data.load()) paint(host, *window);
    return true;
  }
  std::unique_lock lock(host.mutex);
  if (host.state != WindowState::kReady || host.destroy_requested) return false;
  const std::uint64_t target = ++host.flushes_requested;
  lock.unlock();
  wake_window_thread(host);
  lock.lock();
  host.changed.wait_for(lock, timeout, [&] {
    return host.flushes_done >= target || host.state != WindowState::kReady;
  });
  return host.flushes_done >= target;
}

}  // namespace rastelle

namespace rastelle {
namespace {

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
  spec.wake_word = host.wake.word();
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
  shown = host.backend->create(spec, error);
  if (shown == nullptr) {
    fail(host, error);
    return false;
  }

  // The pages, then the screen picture when it is needed.
  try {
    host.recorder = make_window_recorder(spec.client_width, spec.client_height);
  } catch (const std::bad_alloc&) {
    std::fputs("rastelle: not enough memory to record the window\n", stderr);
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

}  // namespace
}  // namespace rastelle

std::uint32_t BGI__ThreadInitWindow(void* record) {
  using namespace rastelle;
  WindowData& window = *static_cast<WindowData*>(record);
  WindowHost& host = *window.window_handle;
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
    try {
      showerrorbox("not enough memory to open a window");
    } catch (...) {
    }
    set_state(host, WindowState::kFailed);
  }
  if (!started) return 0;

  ThreadState ts;
  ts.last_paint = std::chrono::steady_clock::now();
  set_state(host, WindowState::kReady);
  serve(host, window, ts);

  // Taken down. Pages that a drawing call held on to go now; the record itself stays for the
  // calls that still hold it and goes with the last of them.
  if (!ts.pages_released) {
    std::lock_guard pages(window.page_lock);
    release_pages(window);
  }
  host.data.store(nullptr);
  return 0;
}
