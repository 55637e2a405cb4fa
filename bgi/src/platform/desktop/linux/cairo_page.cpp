// The printed page as PDF, drawn with cairo: the Linux rows' page (services.h).
#include "platform/desktop/linux/cairo_page.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace rastelle::desktop::cairo {
namespace {

constexpr double kTitlePoints = 12.0;

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string render_print_page(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page) {
  std::string pdf;
  const double dx = usable_printer_dpi(dpi_x), dy = usable_printer_dpi(dpi_y);
  // The paper is the printer's own to the point: a print system fits a page of any other size
  // onto its paper, scaling it (a page rounded up to whole printer pixels, 595.32 points wide
  // on A4's 595.28, would come out 0.007 % small, a pixel short over 7 inches).
  const auto paper = [](double points) {
    return std::isfinite(points) && points > 72.0 ? points : 72.0;
  };
  const double paper_w = paper(page.width);
  const double paper_h = paper(page.height);
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_bytes, &pdf, paper_w, paper_h);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Rastelle");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Rastelle");
  cairo_t* cr = cairo_create(surface);
  // One unit is one printer pixel of the printable area from here on.
  const auto whole_offset = [](double points, double dpi) {
    return std::isfinite(points) && points > 0 ? std::round(points * dpi / 72.0) * 72.0 / dpi : 0.0;
  };
  cairo_translate(cr, whole_offset(page.origin_x, dx), whole_offset(page.origin_y, dy));
  cairo_scale(cr, 72.0 / dx, 72.0 / dy);

  if (geometry.title && !title.empty()) {
    const std::string text = title_as_utf8(title);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size;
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
      picture = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(const_cast<raster::Pixel*>(capture.row(0))),
          CAIRO_FORMAT_RGB24, capture.width(), capture.height(), stride);
    }
    if (picture != nullptr && cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
      cairo_save(cr);
      cairo_translate(cr, geometry.image_x, geometry.image_y);
      cairo_scale(cr, static_cast<double>(geometry.image_width) / capture.width(),
                  static_cast<double>(geometry.image_height) / capture.height());
      cairo_set_source_surface(cr, picture, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, 0, 0, capture.width(), capture.height());
      cairo_fill(cr);
      cairo_restore(cr);
    }
    if (picture != nullptr) cairo_surface_destroy(picture);
  }

  cairo_show_page(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!drawn || !finished) return std::string();
  return pdf;
}

}  // namespace rastelle::desktop::cairo
