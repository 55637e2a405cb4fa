// The backends in the browser: the page is the only display there, whatever RASTELLE_BACKEND
// says.
#include "platform/display/backend.h"

namespace rastelle::display {

const Backend* find_backend(std::string_view name) {
  return name == kWebBackend.name ? &kWebBackend : nullptr;
}

const Backend* chosen_backend(std::string&) {
  return &kWebBackend;
}

}  // namespace rastelle::display
