// Keysym names through Xlib's own table, which needs no display: every name X knows, for those
// that the names every platform knows (keysym_names.cpp) lack.
#include <X11/Xlib.h>

#include <string>

#include "platform/display/x11/x11_threads.h"
#include "platform/display/x11/x11_window.h"

namespace rastelle::display::x11 {

std::uint32_t keysym_from_name(std::string_view name) {
  if (name.empty() || !x11_init_threads()) return 0;
  const std::string copy(name);
  const KeySym sym = XStringToKeysym(copy.c_str());
  return sym == NoSymbol ? 0 : static_cast<std::uint32_t>(sym);
}

}  // namespace rastelle::display::x11
