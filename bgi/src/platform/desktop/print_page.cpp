/*
 * Works out in printer pixels where a title and a captured picture go on the paper, then draws
 * them with cairo into a one-page PDF held in memory. PrintGeometry joins the two steps:
 * layout_print_page fills it, and render_print_page draws just the parts whose flags are set. Both
 * need the same resolutions, because the drawing makes one unit one printer pixel and would
 * otherwise misplace and missize the parts. Cairo delivers the document in pieces through
 * append_bytes, so the string is complete only once the surface is finished.
 */
#include "platform/desktop/print_page.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rastelle::desktop {
namespace {

// Truncates toward zero; false when the value is not a finite number inside the int range.
bool to_int(double value, int& out) {
  if (!std::isfinite(value)) return false;
  const double t = std::trunc(value);
  if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
      t > static_cast<double>(std::numeric_limits<int>::max()))
    return false;
  out = static_cast<int>(t);
  return true;
}

int usable_dpi(int dpi) {
  return dpi >= 1 && dpi <= 100000 ? dpi : kDefaultPrinterDpi;
}

constexpr double kTitleGapInches = 0.25;
constexpr double kTitlePoints = 12.0;

// Cairo calls this from C code, which an exception must not cross, so a failed append becomes a
// write error. That error sticks to the surface and is found by the status check after
// cairo_surface_finish.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PrintGeometry layout_print_page(bool has_title, double width, double left_margin, double top_margin,
                                int capture_width, int capture_height, int dpi_x, int dpi_y,
                                bool takes_images, const PrintableArea& area) {
  PrintGeometry g;
  const double dx = usable_dpi(dpi_x), dy = usable_dpi(dpi_y);
  if (has_title) {
    g.title = to_int(dx * left_margin, g.title_x) && to_int(dy * top_margin, g.title_y);
    top_margin += kTitleGapInches;
  }
  if (!takes_images || capture_width <= 0 || capture_height <= 0 || !(width > 0)) return g;
  const double cx = capture_width, cy = capture_height;
  // On the paper the picture is width x (width * cy / cx) inches from the margins.
  const double room = std::min(area.width - left_margin, (area.height - top_margin) * cx / cy);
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
  g.image = to_int(left_margin * dx, g.image_x) && to_int(top_margin * dy, g.image_y) &&
            to_int(cx * s, g.image_width) && to_int(((s * dy) / dx) * cy, g.image_height) &&
            g.image_width > 0 && g.image_height > 0;
  if (!g.image) {
    // The width may have been shrunk before a figure failed: with a NaN top margin, std::min still
    // returns the room across. Clearing everything keeps the result from reporting a scaled
    // picture that is not drawn.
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
    if (length == 0 || i + length > bytes.size()) {
      valid = false;
      break;
    }
    // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4.
    // For C3 A9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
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
  for (const unsigned char c : bytes) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // A Latin-1 byte is its own code point, so two bytes always suffice: 0xE9 becomes C3 A9.
      utf8 += static_cast<char>(0xc0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return utf8;
}

std::string render_print_page(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page) {
  std::string pdf;
  const double dx = usable_dpi(dpi_x), dy = usable_dpi(dpi_y);
  // The paper is the printer's own to the point: a print system fits a page of any other size
  // onto its paper, scaling it (a page rounded up to whole printer pixels, 595.32 points wide
  // on A4's 595.28, would come out 0.007 % small, a pixel short over 7 inches).
  const auto paper = [](double points) {
    return std::isfinite(points) && points > 72.0 ? points : 72.0;
  };
  const double paper_w = paper(page.width);
  const double paper_h = paper(page.height);
  // The stream writes into `pdf` through its address, so the string must outlive the surface.
  // Cairo returns an error object rather than null on failure and ignores later drawing on it,
  // which is why the status is looked at only at the end.
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_bytes, &pdf, paper_w, paper_h);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Rastelle");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Rastelle");
  cairo_t* cr = cairo_create(surface);
  // One unit is one printer pixel of the printable area from here on.
  const auto whole_offset = [](double points, double dpi) {
    // Rounding keeps the printable area's pixels on the printer's own grid: 12.5 points at 600 dpi
    // is 104.17 pixels, so the offset becomes 104 pixels, or 12.48 points.
    return std::isfinite(points) && points > 0 ? std::round(points * dpi / 72.0) * 72.0 / dpi : 0.0;
  };
  // The offset is in points, so it has to be applied before the scale changes the unit.
  cairo_translate(cr, whole_offset(page.origin_x, dx), whole_offset(page.origin_y, dy));
  cairo_scale(cr, 72.0 / dx, 72.0 / dy);

  if (geometry.title && !title.empty()) {
    // Cairo puts the context into an error state on text that is not valid UTF-8, which would lose
    // the whole page.
    const std::string text = title_as_utf8(title);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size;
    // The font size is in printer pixels too: 12 points are 100 units at 600 dpi. Scaling each
    // axis by its own resolution keeps the letters' proportions when the two differ.
    cairo_matrix_init_scale(&size, kTitlePoints * dx / 72.0, kTitlePoints * dy / 72.0);
    cairo_set_font_matrix(cr, &size);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The title's top, not its baseline, is at the given point.
    cairo_move_to(cr, geometry.title_x, geometry.title_y + extents.ascent);
    cairo_show_text(cr, text.c_str());
  }

  if (geometry.image && capture.width() > 0 && capture.height() > 0) {
    // Our pixels are cairo's RGB24 (0x00RRGGBB in native order; the top byte is ignored).
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, capture.width());
    cairo_surface_t* picture = nullptr;
    if (stride == capture.width() * 4) {
      // Cairo reads the capture's pixels in place, which works only when its stride equals four
      // bytes per pixel, as tested above. The const_cast serves cairo's signature; the picture is
      // only a source here.
      picture = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(const_cast<raster::Pixel*>(capture.row(0))),
          CAIRO_FORMAT_RGB24, capture.width(), capture.height(), stride);
    }
    if (picture != nullptr && cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
      cairo_save(cr);
      cairo_translate(cr, geometry.image_x, geometry.image_y);
      cairo_scale(cr, static_cast<double>(geometry.image_width) / capture.width(),
                  static_cast<double>(geometry.image_height) / capture.height());
      // The source is fixed to the coordinates in force when it is set, so this must follow the
      // translate and scale. The filter belongs to the pattern created here and so has to be set
      // after it.
      cairo_set_source_surface(cr, picture, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, 0, 0, capture.width(), capture.height());
      cairo_fill(cr);
      cairo_restore(cr);
    }
    if (picture != nullptr) cairo_surface_destroy(picture);
  }

  cairo_show_page(cr);
  // The context's status has to be read before the context is destroyed. Finishing the surface
  // writes the rest of the document, so a late write error shows only in the surface's status, and
  // a partial PDF is dropped if either check fails.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!drawn || !finished) return std::string();
  return pdf;
}

}  // namespace rastelle::desktop
