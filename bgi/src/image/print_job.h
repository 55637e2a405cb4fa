// Printing a window: choosing the printer by the rules that printimage keeps for the process,
// and printing a captured picture on it.
#pragma once

#include <string_view>

#include "platform/desktop/printers.h"
#include "platform/raster/surface.h"

namespace rastelle::image {

// Chooses where a print goes. The first print of the process (and every print after one that
// found no printer) fetches the default printer silently. When there is none, a print with a
// screen goes on to the dialog with "Save as PDF file..." chosen, and one without ends with one
// line on stderr (false); the next print tries again. A print system that does not answer is
// reported on stderr the same way, and with a screen the dialog then offers the PDF file alone.
// The print dialog asks, starting from the printer chosen last (shown only with a screen;
// RASTELLE_PRINTER answers it in automated runs). The printer chosen is kept for the next
// print. False when the dialog was cancelled.
bool choose_print_destination(desktop::PrinterChoice& choice, bool on_screen);

// Prints the page: the title (none when empty), then the capture `width` inches wide, at the
// margins (inches), as one page PDF at the printer's resolution on its paper, sent as the job
// "Rastelle" or written to the chosen PDF file. A picture wider (or taller) than the printable
// area leaves room for is scaled down to fit, with one line on stderr saying so. False, with one
// line on stderr, when it could not be printed.
bool print_capture(const desktop::PrinterChoice& choice, std::string_view title, double width,
                   double left_margin, double top_margin, const raster::Surface& capture);

}  // namespace rastelle::image
