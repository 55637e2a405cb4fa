// print_page.h: the page's layout, worked out here for every platform, and the page itself, which
// the platform draws (services.h).
#include "platform/desktop/print_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/desktop/services.h"

namespace rastelle::desktop {
namespace {

// Truncates toward zero; false when the value is not a finite number inside the int range.
bool to_int(double value, int& out) {
  // NaN compares false with both bounds below, so without this test it would reach the cast to
  // int, which is undefined for it. On failure `out` keeps its old value.
  if (!std::isfinite(value)) return false;
  const double t = std::trunc(value);
  if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
      t > static_cast<double>(std::numeric_limits<int>::max()))
    return false;
  out = static_cast<int>(t);
  return true;
}

constexpr double kTitleGapInches = 0.25;

}  // namespace

int usable_printer_dpi(int dpi) {
  return dpi >= 1 && dpi <= 100000 ? dpi : kDefaultPrinterDpi;
}

PrintGeometry layout_print_page(bool has_title, double width, double left_margin, double top_margin,
                                int capture_width, int capture_height, int dpi_x, int dpi_y,
                                bool takes_images, const PrintableArea& area) {
  PrintGeometry g;
  const double dx = usable_printer_dpi(dpi_x), dy = usable_printer_dpi(dpi_y);
  if (has_title) {
    // When title_y fails, title_x may already be set, so the coordinates count only while `title`
    // is true. The gap below depends on has_title, not on this result.
    g.title = to_int(dx * left_margin, g.title_x) && to_int(dy * top_margin, g.title_y);
    top_margin += kTitleGapInches;
  }
  // The negated test refuses a NaN width along with zero and negative ones. A title placed above
  // stays in the result.
  if (!takes_images || capture_width <= 0 || capture_height <= 0 || !(width > 0)) return g;
  const double cx = capture_width, cy = capture_height;
  // On the paper the picture is width x (width * cy / cx) inches from the margins.
  const double room = std::min(area.width - left_margin, (area.height - top_margin) * cx / cy);
  // For a 641 x 481 capture under a title on A4 (8.27 x 11.69 inches, no printer margins) with
  // margins of 0.75 inch, the room is min(7.52, 14.25), so a width of 10 inches becomes 7.52.
  if (width > room) {
    if (!(room > 0)) {
      g.no_room = true;
      return g;
    }
    width = room;
    g.scaled_to_fit = true;
  }
  g.printed_width = width;
  const double s = (width * dx) / cx;
  // `s` is printer pixels per capture pixel across; dy / dx converts it for the other axis. A 100
  // x 50 capture 2 inches wide at 600 x 300 dpi has s = 12 and becomes 1200 x 300 pixels, 2 x 1
  // inches. Regrouping these products can change the last bit, and truncation then loses a whole
  // pixel.
  g.image = to_int(left_margin * dx, g.image_x) && to_int(top_margin * dy, g.image_y) &&
            to_int(cx * s, g.image_width) && to_int(((s * dy) / dx) * cy, g.image_height) &&
            g.image_width > 0 && g.image_height > 0;
  if (!g.image) {
    g.image_x = g.image_y = g.image_width = g.image_height = 0;
    g.scaled_to_fit = false;
    g.printed_width = 0;
  }
  return g;
}

std::string title_as_utf8(std::string_view bytes) {
  bool valid = true;
  for (std::size_t i = 0; i < bytes.size() && valid;) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const int length = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 0;
    // This bound must be checked before the inner loop, which reads length - 1 bytes past `i`
    // without checking again.
    if (length == 0 || i + length > bytes.size()) {
      valid = false;
      break;
    }
    std::uint32_t code = length == 1 ? c : c & (0x7fu >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xc0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
      valid = false;
    i += length;
  }
  if (valid) return std::string(bytes);
  std::string utf8;
  // One bad sequence makes the whole title Latin-1, its well-formed sequences included.
  for (const unsigned char c : bytes) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xc0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return utf8;
}

std::string render_print_page(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page) {
  const DesktopServices* services = chosen_services();
  // A platform without a renderer gives the same empty string as a page that could not be made.
  if (services == nullptr || services->render_print_page == nullptr) return std::string();
  return services->render_print_page(geometry, title, capture, dpi_x, dpi_y, page);
}

}  // namespace rastelle::desktop
