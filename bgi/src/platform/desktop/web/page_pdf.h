// The printed page as a one-page PDF of our own (the browser has no cairo): the same page as the
// Linux rows' (print_page.h), for RASTELLE_PRINTER=pdf:PATH. The title is set in the PDF's own
// Helvetica, 12 points, in the Windows-1252 letters it has ("?" for any other); the capture is a
// deflated RGB image drawn without smoothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/desktop/print_page.h"

namespace rastelle::desktop::web {

std::string render_print_page(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page);

}  // namespace rastelle::desktop::web
