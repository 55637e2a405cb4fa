// The runtime's record of a window on the screen (what a window handle points to): the window's
// WindowData, the window thread, the backend window it owns, the messages between the program's
// threads and the window thread (window_messages.h), and the damage to repaint. Shared ownership
// (window_table.h) keeps it, and the WindowData in it, alive for every call that looked it up.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/display/backend.h"
#include "platform/raster/geometry.h"
#include "platform/raster/surface.h"
#include "runtime/damage_region.h"
#include "runtime/window_data.h"
#include "runtime/window_menu.h"
#include "runtime/window_messages.h"

namespace rastelle::recording {
class GifRecorder;
}

namespace rastelle {

struct WindowHost {
  WindowHost();
  ~WindowHost();  // where the recorder's type is known
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  const display::Backend* backend = nullptr;
  int width = 0;  // the drawing area, fixed for the window's life
  int height = 0;
  WindowData record;
  std::atomic<WindowData*> data{nullptr};  // &record while the window thread serves the window
  std::atomic<int> number{-1};             // window number once entered in the table
  std::thread thread;
  std::atomic<std::thread::id> thread_id{};

  // Written by the window thread only; read by it and (for tests) through the tests'
  // repaint_count().
  display::BackendWindow* backend_window = nullptr;
  std::atomic<std::uint64_t> repaints{0};
  // Key bytes in the window's queue that getch has not taken yet; for the playback's snapshots,
  // which must not look into the record (it may be gone).
  std::atomic<std::int64_t> unread_key_bytes{0};
  // In a build without threads: the window's turn is running (cooperative.h), on the one
  // thread there is.
  bool in_turn = false;
  MenuState menu;                                 // the window menu
  MenuCommand menu_command = MenuCommand::kNone;  // chosen, to run once the event is handled

  // Requests, lifecycle, flips and reads between the program's threads and the window thread.
  WindowMessages messages;

  // Drawing-area pixels to repaint, marked under the window's drawing lock, which a drawing call
  // holds anyway; damage_pending tells the window thread without the lock. Sized by the window
  // thread with the pages.
  DamageRegion damage;
  std::atomic<bool> damage_pending{false};

  // Pages that the display reads in place (made by the backend); the others are sent from the
  // screen picture. Set by the window thread before the window is ready.
  std::array<bool, display::kPageSlots> page_read_in_place{};
  // The screen picture: a record of every repaint, kept when the backend shows nothing
  // (headless), when the run may ask for snapshots, or to send pages not read in place; not
  // kept otherwise, since it costs a copy per repaint. Written by the window thread, read by
  // others, under picture_mutex; empty when not kept.
  bool keeps_screen = false;
  raster::Surface screen;
  std::mutex picture_mutex;

  // The recording of what the window shows (RASTELLE_RECORD), fed from the screen picture after
  // each repaint; null when not recording. Set by the window thread before the window is ready.
  std::unique_ptr<recording::GifRecorder> recorder;
  // A recording the user asked for while the window runs (display::EventType::kRecordRequest),
  // started and stopped on the window thread, finished at the take-down or at exit by whichever
  // comes first: guarded by its mutex.
  struct RequestedRecording {
    std::mutex mutex;
    std::unique_ptr<recording::GifRecorder> recorder;
  } requested_recording;
};

// Marks drawing-area pixels (already in window coordinates) for repainting; the caller holds
// the window's drawing lock. Returns true when the window thread must be woken (the window had
// no damage pending): wake it after releasing the lock. A burst of reports thus costs one
// wake-up and one repaint.
bool add_damage_locked(WindowHost& host, const raster::Rect& rect);
// The same for one pixel, inline for the per-pixel calls.
inline bool add_pixel_damage_locked(WindowHost& host, int x, int y) {
  if (!host.damage.add_pixel(x, y)) return false;
  host.damage_pending.store(true, std::memory_order_release);
  return true;
}
// Marks as add_damage_locked does, taking the drawing lock (at most 5000 ms; nothing is marked
// when that runs out) and waking the window thread.
void report_damage(WindowData& window, const raster::Rect& rect);
// Marks the whole drawing area.
void report_whole_damage(WindowData& window);

// Makes page `active` the active page and page `visual` the visual page (-1: that one stays).
// A change of the visual page is a flip: it first waits until the display has taken the earlier
// flips, and marks the whole window; afterwards the call waits until the display no longer reads
// the new active page. Each wait is bounded (a stalled display only delays the call), and none
// is made on the window thread itself, which serves the display.
void change_pages(WindowData& window, int active, int visual);

// Waits until every repaint pending now has reached the screen (at most `timeout`). From the
// window thread itself the repaint is done at once. False when the window went away or the
// time ran out.
bool flush_repaints(WindowHost& host, std::chrono::milliseconds timeout);

// Puts an event into the window's input as if the display had sent it.
void inject_event(WindowHost& host, const display::Event& event);

// Wakes the window thread.
void wake_window_thread(WindowHost& host);

}  // namespace rastelle
