/*
 * Creates and releases a window's page surfaces and decides whether a separate screen picture is
 * needed. make_pages() notes for each page whether the backend supplied its memory, and
 * screen_picture_needed() relies on those notes, so the pages come first.
 */
#include "runtime/window_pages.h"

#include <mutex>

#include "runtime/snapshot.h"
#include "runtime/window_host.h"

namespace rastelle {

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

void release_pages(WindowData& window) {
  window.closed = true;
  for (int i = 0; i < kPageCount; ++i) {
    // The device context lets go of the surface before its memory is released, so it never points
    // at a freed page.
    window.page_dc[i].surface = nullptr;
    window.page_surface[i].release();
  }
}

bool screen_picture_needed(const WindowHost& host) {
  if (!host.backend->has_screen || snapshots_wanted() || host.recorder != nullptr) return true;
  for (int i = 0; i < kPageCount; ++i)
    if (!host.page_read_in_place[i]) return true;
  return false;
}

}  // namespace rastelle
