// The browser's print system: one destination, the browser's own print dialog, which prints a
// print-only view of ours (the page laid out as on Linux: the title line at the margins, the
// picture at the width asked for, in CSS inches) and offers its "Save as PDF".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/printers.h"

namespace rastelle::desktop::web {

// The destination's name, as the print dialog model lists it.
inline constexpr const char kBrowserPrinter[] = "browser";

PrinterLookup default_printer(PrinterChoice& choice, std::string& why);
PrinterLookup list_destinations(std::vector<DestinationName>& names, std::string& why);
PrinterLookup find_destination(const std::string& name, PrinterChoice& choice, std::string& why);
// 600 dpi (the layout's figures become CSS inches), images taken, on the locale's paper.
PrinterLookup printer_traits(const PrinterChoice& choice, PrinterTraits& traits, std::string& why);
// Pages go to the browser laid out, never as PDF: this says so.
PrinterLookup send_print_job(const PrinterChoice& choice, const std::string& pdf, std::string& why);
bool print_laid_out_page(const PrintGeometry& geometry, std::string_view title,
                         const raster::Surface& capture, int dpi_x, int dpi_y, const PageSize& page,
                         std::string& why);

}  // namespace rastelle::desktop::web
