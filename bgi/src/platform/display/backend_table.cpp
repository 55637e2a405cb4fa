// The table of display backends: one row per platform that the build has (RASTELLE_PLATFORMS
// defines RASTELLE_PLATFORM_<NAME> for each), the default platform's first.
#include <cstdlib>
#include <string>

#include "platform/display/backend.h"

namespace rastelle::display {
namespace {

// Must equal the name field of a built backend for the default to lead the table; the comparison
// below is exact.
constexpr std::string_view kDefaultPlatform = RASTELLE_DEFAULT_PLATFORM;

constexpr const Backend* kRows[] = {
#if RASTELLE_PLATFORM_X11
    &kX11Backend,
#endif
#if RASTELLE_PLATFORM_HEADLESS
    &kHeadlessBackend,
#endif
#if RASTELLE_PLATFORM_WEB
    &kWebBackend,
#endif
};

// The rows with the default platform's first.
struct Ordered {
  // Sized from kRows. The two passes below test opposite conditions, so together they fill each
  // slot exactly once.
  const Backend* rows[std::size(kRows)];
  Ordered() {
    std::size_t n = 0;
    for (const Backend* row : kRows)
      if (row->name == kDefaultPlatform) rows[n++] = row;
    // The second pass keeps the remaining rows in table order: with all three built and headless
    // as default, the result is headless, X11, web.
    for (const Backend* row : kRows)
      if (row->name != kDefaultPlatform) rows[n++] = row;
  }
};

}  // namespace

std::span<const Backend* const> built_backends() {
  // Built on the first call and kept until the program ends, so the returned span stays valid for
  // callers.
  static const Ordered ordered;
  return ordered.rows;
}

const Backend* find_backend(std::string_view name) {
  for (const Backend* backend : built_backends())
    if (name == backend->name) return backend;
  return nullptr;
}

std::string_view chosen_platform_name() {
  const char* name = std::getenv("RASTELLE_BACKEND");
  // An empty variable counts as unset. Otherwise the view points into the environment's own
  // storage and copies nothing.
  return name == nullptr || *name == '\0' ? kDefaultPlatform : std::string_view(name);
}

const Backend* chosen_backend(std::string& error) {
  const std::string_view name = chosen_platform_name();
  const Backend* backend = find_backend(name);
  if (backend == nullptr) {
    std::string names;
    const auto rows = built_backends();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Three names a, b and c read "a, b or c": the comma goes before index 1, and " or " before
      // index 2, the last.
      if (i > 0) names += i + 1 == rows.size() ? " or " : ", ";
      names += rows[i]->name;
    }
    error = "unknown RASTELLE_BACKEND \"" + std::string(name) + "\": use " + names;
  }
  return backend;
}

}  // namespace rastelle::display
