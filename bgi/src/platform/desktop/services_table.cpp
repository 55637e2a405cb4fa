// The table of desktop services: one row per platform that the build has (RASTELLE_PLATFORMS
// defines RASTELLE_PLATFORM_<NAME> for each), in the display backends' order.
#include "platform/desktop/services.h"
#include "platform/display/backend.h"

namespace rastelle::desktop {

namespace {

constexpr const DesktopServices* kRows[] = {
#if RASTELLE_PLATFORM_X11
    &kX11DesktopServices,
#endif
#if RASTELLE_PLATFORM_HEADLESS
    &kHeadlessDesktopServices,
#endif
#if RASTELLE_PLATFORM_WEB
    &kWebDesktopServices,
#endif
};

// The rows in the order of the display backends, whose names they share.
struct Ordered {
  const DesktopServices* rows[std::size(kRows)] = {};
  Ordered() {
    std::size_t n = 0;
    for (const display::Backend* backend : display::built_backends())
      for (const DesktopServices* row : kRows)
        if (std::string_view(row->name) == backend->name) rows[n++] = row;
  }
};

}  // namespace

std::span<const DesktopServices* const> built_services() {
  static const Ordered ordered;
  return ordered.rows;
}

const DesktopServices* find_services(std::string_view name) {
  for (const DesktopServices* row : built_services())
    if (row != nullptr && name == row->name) return row;
  return nullptr;
}

const DesktopServices* chosen_services() {
  return find_services(display::chosen_platform_name());
}

}  // namespace rastelle::desktop
