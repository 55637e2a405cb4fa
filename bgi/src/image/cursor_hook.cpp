/*
 * Holds the handler in one atomic pointer, loaded once per call so that a concurrent removal
 * cannot cause a null call.
 */
#include "image/cursor_hook.h"

#include <atomic>

namespace rastelle::image {
namespace {

std::atomic<BusyCursorHandler> installed_handler{nullptr};

}  // namespace

void set_busy_cursor_handler(BusyCursorHandler handler) {
  installed_handler.store(handler);
}

void set_busy_cursor(bool busy) {
  if (BusyCursorHandler handler = installed_handler.load()) handler(busy);
}

}  // namespace rastelle::image
