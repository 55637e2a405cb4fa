// Keysym names through Xlib's own table, which needs no display.
#include <X11/Xlib.h>

#include <string>

#include "platform/display/keysyms.h"
#include "platform/display/x11_threads.h"

namespace rastelle::display::keysym {

std::uint32_t keysym_from_name(std::string_view name) {
  if (name.empty() || !x11_init_threads()) return 0;
  const std::string copy(name);
  const KeySym sym = XStringToKeysym(copy.c_str());
  return sym == NoSymbol ? 0 : static_cast<std::uint32_t>(sym);
}

}  // namespace rastelle::display::keysym
