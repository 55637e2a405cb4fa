// The printed page: where the title and the window's picture go, in printer pixels, and the page
// itself as a one-page PDF (drawn by the platform: cairo on Linux, services.h).
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "platform/raster/surface.h"

namespace rastelle::desktop {

// The resolution used when the printer does not tell its own.
inline constexpr int kDefaultPrinterDpi = 600;

// A printer's resolution as the page is laid out and drawn with it: kDefaultPrinterDpi in place
// of one outside 1 to 100000.
int usable_printer_dpi(int dpi);

// The place of each part of the page, in printer pixels from the printable area's top-left.
struct PrintGeometry {
  bool title = false;  // a title line is written, its top-left at (title_x, title_y)
  int title_x = 0;
  int title_y = 0;
  bool image = false;  // the picture is drawn, scaled into this rectangle
  int image_x = 0;
  int image_y = 0;
  int image_width = 0;
  int image_height = 0;
  // The picture was scaled down from the width asked for to fit the printable area;
  // printed_width is the width it is printed at, in inches.
  bool scaled_to_fit = false;
  double printed_width = 0;
  bool no_room = false;  // the margins leave the picture no room on the paper: it is left out
};

// The printable area's size in inches (unbounded by default).
struct PrintableArea {
  double width = std::numeric_limits<double>::infinity();
  double height = std::numeric_limits<double>::infinity();
};

// Lays out the page: the title (when there is one) at the margins, then the picture, from a
// top margin moved down by a quarter inch under a title, `width` inches wide and with the
// capture's proportions on the paper whatever the two resolutions are. Every figure is worked
// out in double precision and truncated toward zero in a fixed order, so that a 641 x 481
// capture 2 inches wide at 600 dpi comes out as 1200 x 900 pixels at (450, 600) under a title
// at (450, 450) with margins of 0.75 inch.
//
// A picture that would reach past the printable area's right or bottom edge is scaled down,
// proportions kept, until it fits (scaled_to_fit); one that finds no room at all past the
// margins is left out.
//
// The picture is left out when the printer takes no images, when the capture is empty, when
// `width` is not above zero, or when a figure is not a finite number inside the int range (a
// NaN margin, say); the title is left out when a figure of its own is not. Resolutions outside
// 1 to 100000 count as kDefaultPrinterDpi.
PrintGeometry layout_print_page(bool has_title, double width, double left_margin, double top_margin,
                                int capture_width, int capture_height, int dpi_x, int dpi_y,
                                bool takes_images, const PrintableArea& area = {});

// The paper in PDF points (1/72 inch), and its printable area: where it starts (origin_x,
// origin_y: the left and top margins) and the margins on the right and at the bottom.
struct PageSize {
  double width = 595.28;  // A4
  double height = 841.89;
  double origin_x = 0;
  double origin_y = 0;
  double right_margin = 0;
  double bottom_margin = 0;

  // The printable area in inches.
  PrintableArea printable() const {
    return {(width - origin_x - right_margin) / 72.0, (height - origin_y - bottom_margin) / 72.0};
  }
};

// Draws the page as a one-page PDF of the paper's size, positions counted from the printable
// area (its offset rounded to whole printer pixels): the title (bytes as UTF-8 when they are
// valid UTF-8, else Latin-1) in a sans face 12 points high, then the capture scaled into its
// rectangle, pixel for pixel without smoothing. The document's title is "Rastelle".
// Returns the PDF's bytes, or an empty string when it cannot be made (out of memory, or a
// platform that makes no PDF).
std::string render_print_page(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page);

// Title bytes as UTF-8: kept when they are UTF-8 already, else read as Latin-1.
std::string title_as_utf8(std::string_view bytes);

}  // namespace rastelle::desktop
