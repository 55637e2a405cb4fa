#include "platform/display/backend.h"

namespace rastelle::display {

const Backend* find_backend(std::string_view name) {
  static const Backend* const kBackends[] = {&kX11Backend, &kHeadlessBackend};
  for (const Backend* backend : kBackends)
    if (name == backend->name) return backend;
  return nullptr;
}

}  // namespace rastelle::display
