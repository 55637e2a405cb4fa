// The busy cursor that reading a BMP file (LoadDIB) shows: asked of every open window, which
// changes its pointer on its own thread. Headless windows have no pointer and ignore it.
#include <mutex>

#include "runtime/busy_cursor.h"

#include "image/cursor_hook.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {
namespace {

void show_busy_cursor(bool busy) {
  for (const std::shared_ptr<WindowHost>& host : host_registry().all()) {
    if (host == nullptr) continue;
    {
      std::lock_guard lock(host->mutex);
      host->cursor_request = busy ? 1 : 0;
    }
    wake_window_thread(*host);
  }
}

}  // namespace

void install_busy_cursor_handler() {
  image::set_busy_cursor_handler(show_busy_cursor);
}
}  // namespace rastelle
