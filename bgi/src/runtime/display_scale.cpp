/*
 * Picks the whole-number enlargement for the screen and for each window: a valid environment
 * setting wins outright, otherwise the desktop's scale is clamped to 1 through 4 and, for a
 * window, lowered until it fits.
 */
#include "runtime/display_scale.h"
#include "platform/desktop/fault_report.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace rastelle {
namespace {

constexpr int kAuto = 0;

// What RASTELLE_SCALE asks for: 1 to 4, or kAuto. Anything else is reported once and taken as
// "auto".
int requested_scale() {
  const char* text = std::getenv("RASTELLE_SCALE");
  if (text == nullptr || *text == '\0' || std::strcmp(text, "auto") == 0) return kAuto;
  if (text[0] >= '1' && text[0] <= '0' + kLargestScale && text[1] == '\0') return text[0] - '0';
  // The variable is read again on each call, and window_scale can get here twice, so the flag
  // keeps the report from repeating.
  static std::once_flag reported;
  std::call_once(reported, [text] {
    desktop::report_fault(
        "", std::string("RASTELLE_SCALE=") + text + " is not 1, 2, 3, 4 or auto; using auto");
  });
  return kAuto;
}

}  // namespace

int screen_scale(const display::Backend& backend) {
  if (!backend.has_screen) return 1;
  const int requested = requested_scale();
  if (requested != kAuto) return requested;
  const int desktop = backend.desktop_scale != nullptr ? backend.desktop_scale() : 1;
  return desktop < 1 ? 1 : desktop > kLargestScale ? kLargestScale : desktop;
}

int window_scale(const display::Backend& backend, int outer_width, int outer_height) {
  int scale = screen_scale(backend);
  if (scale == 1 || requested_scale() != kAuto) return scale;
  int screen_width = 0, screen_height = 0;
  if (!backend.screen_size(screen_width, screen_height)) return scale;
  // An 800 x 600 window at scale 3 on a 1920 x 1080 screen drops to 2 (2400 is too wide), then to
  // 1 (1200 is too high). Scale 1 stands even if the window still does not fit.
  while (scale > 1 && (static_cast<long long>(outer_width) * scale > screen_width ||
                       static_cast<long long>(outer_height) * scale > screen_height))
    --scale;
  return scale;
}

}  // namespace rastelle
