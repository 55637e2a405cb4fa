/*
 * Leaves a cursor request with each registered window, then wakes its thread.
 */
#include "runtime/busy_cursor.h"

#include <mutex>

#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {

void show_busy_cursor(bool busy) {
  for (const std::shared_ptr<WindowHost>& host : host_registry().all()) {
    if (host == nullptr) continue;
    {
      std::lock_guard lock(host->mutex);
      host->cursor_request = busy ? 1 : 0;
    }
    // The lock is already released, so the woken thread needn't wait for this one.
    wake_window_thread(*host);
  }
}

}  // namespace rastelle
