// The printed page of the Linux rows: a one-page PDF drawn with cairo, as print_page.h's
// render_print_page says.
#pragma once

#include <string>
#include <string_view>

#include "platform/desktop/print_page.h"

namespace rastelle::desktop::cairo {

std::string render_print_page(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page);

}  // namespace rastelle::desktop::cairo
