/*
 * Looks up the display backend named in the environment, writing error only when the lookup
 * returns null.
 */
#include "runtime/backend_choice.h"

#include <cstdlib>

namespace rastelle {

const display::Backend* chosen_backend(std::string& error) {
  const char* name = std::getenv("RASTELLE_BACKEND");
  // An empty value counts as unset.
  if (name == nullptr || *name == '\0') name = "x11";
  const display::Backend* backend = display::find_backend(name);
  if (backend == nullptr)
    error = std::string("unknown RASTELLE_BACKEND \"") + name + "\": use x11 or headless";
  return backend;
}

}  // namespace rastelle
