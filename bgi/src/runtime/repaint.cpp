// The repaint policy and painting. Repaints of the page that the program draws on (the visual
// page is the active page) hold the drawing lock while they copy or while the display reads the
// page, so that the screen never shows a drawing call half done. They come at most every
// kRepaintInterval, well above any screen's refresh rate, and after a repaint that held the lock
// for a time t the next waits kLockShare x t: repaints take at most about 1 / kLockShare of a
// drawing loop's time whatever the size of the window and of what changed. Any other repaint (a
// flip, a page shown while the program draws on another) is presented as soon as the display has
// taken the previous one. Flush requests repaint at once.
#include "runtime/repaint.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/recording/window_recording.h"
#include "runtime/window_host.h"

namespace rastelle {
namespace {

using Clock = WindowThreadState::Clock;

constexpr std::chrono::milliseconds kRepaintInterval{4};
constexpr int kLockShare = 8;

raster::Rect bounds_of(const std::vector<raster::Rect>& rects) {
  raster::Rect all = rects.front();
  for (const raster::Rect& r : rects)
    all = raster::Rect{std::min(all.left, r.left), std::min(all.top, r.top),
                       std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
  return all;
}

}  // namespace

// Only the window thread writes page_being_read, so it reads it without the mutex.
void look_at_read(WindowHost& host, bool wait) {
  if (host.messages.page_being_read() < 0) return;
  if (wait)
    host.backend->finish(host.backend_window);
  else if (host.backend->taking(host.backend_window))
    return;
  host.messages.read_done();
}

// A page that the display reads in place is presented under the drawing lock; when the program
// draws on that page the lock is held until the display is done with it, so that a repaint never
// shows a page in the middle of a drawing call and no drawing call writes a page that the
// display still reads. A page the program does not draw on is left to the display once sent
// (page_being_read): calls that would make it the active page wait for the display instead.
// While the display is stalled (busy) a page read in place is not presented at all, since
// sending could block, and the damage stays for later. Any other page is copied into the screen
// picture under the lock and sent from there after it, so that a slow display (a remote one,
// say) never holds up drawing calls.
bool paint(WindowHost& host, WindowData& window, Clock::duration* held) {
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
    flips = host.messages.flips_requested();
    rects = &host.damage.take();
    host.damage_pending.store(false, std::memory_order_relaxed);
    const raster::Surface& page = window.page_surface[index];
    if (rects->empty() || page.width() != host.width || page.height() != host.height) {
      // Nothing to show (or the pages are gone): no flip waits on it.
      host.messages.flips_shown(flips);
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
        host.messages.start_read(index, flips);
      }
    }
  }
  // Only this thread writes the screen picture: it is read here without picture_mutex.
  if (!in_place) {
    backend.present(shown, -1, host.screen, rects->data(), static_cast<int>(rects->size()));
    backend.finish(shown);
    host.repaints.fetch_add(1, std::memory_order_relaxed);
  }
  if (!left_to_display) host.messages.flips_shown(flips);
  record_repaint(host, bounds_of(*rects));
  return true;
}

int repaint_wait_ms(WindowHost& host, WindowData& window, const WindowThreadState& ts,
                    Clock::time_point now) {
  if (!host.damage_pending.load(std::memory_order_acquire)) return -1;
  if (host.messages.page_being_read() >= 0) return -1;
  if (window.visual_page.load(std::memory_order_relaxed) !=
      window.active_page.load(std::memory_order_relaxed))
    return 0;  // the program draws elsewhere: the repaint holds up nothing
  if (host.messages.flip_waiting()) return 0;  // a flip is shown at once
  const auto due =
      ts.last_paint + std::max<Clock::duration>(kRepaintInterval, kLockShare * ts.last_hold);
  if (now >= due) return 0;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() +
                          1);
}

bool repaint_and_flush(WindowHost& host, WindowData& window, WindowThreadState& ts) {
  const Clock::time_point now = Clock::now();
  const std::optional<std::uint64_t> flush = host.messages.due_flush();
  bool painted = false;
  look_at_read(host, false);  // a page the display has taken frees the next present
  if (flush || repaint_wait_ms(host, window, ts, now) == 0) {
    const std::uint64_t before = host.repaints.load(std::memory_order_relaxed);
    Clock::duration held{};
    ts.repaint_put_off = !paint(host, window, &held);
    if (host.repaints.load(std::memory_order_relaxed) != before) {
      ts.last_paint = now;
      ts.last_hold = held;
      painted = true;
    }
  }
  if (flush) {
    look_at_read(host, true);  // flushed means on the screen
    host.messages.flushed(*flush);
  }
  return painted;
}

bool flush_repaints(WindowHost& host, std::chrono::milliseconds timeout) {
  if (host.thread_id.load() == std::this_thread::get_id()) {
    if (WindowData* window = host.data.load()) paint(host, *window);
    return true;
  }
  return host.messages.flush(timeout);
}

}  // namespace rastelle
