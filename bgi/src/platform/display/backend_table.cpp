/*
 * Looks up a backend's function table by exact, case-sensitive name. chosen_backend takes the name
 * from the environment, falling back to x11, and writes the error only when find_backend returns
 * null.
 */
#include "platform/display/backend.h"

#include <cstdlib>
#include <string>

namespace rastelle::display {

const Backend* find_backend(std::string_view name) {
  static const Backend* const kBackends[] = {&kX11Backend, &kHeadlessBackend};
  for (const Backend* backend : kBackends)
    if (name == backend->name) return backend;
  return nullptr;
}

const Backend* chosen_backend(std::string& error) {
  const char* name = std::getenv("RASTELLE_BACKEND");
  if (name == nullptr || *name == '\0') name = "x11";
  const Backend* backend = find_backend(name);
  if (backend == nullptr)
    error = std::string("unknown RASTELLE_BACKEND \"") + name + "\": use x11 or headless";
  return backend;
}

}  // namespace rastelle::display
