/*
 * Passes the busy flag to the messages object of each non-null registered host.
 */
#include "runtime/busy_cursor.h"

#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {

void show_busy_cursor(bool busy) {
  for (const std::shared_ptr<WindowHost>& host : host_registry().all()) {
    // A null entry would be dereferenced below.
    if (host == nullptr) continue;
    host->messages.request_cursor(busy);
  }
}

}  // namespace rastelle
