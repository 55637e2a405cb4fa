// The print dialog: which printer a print goes to.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/printers.h"

namespace rastelle::desktop {

// Asks where to print, starting from `choice` (the printer chosen last). RASTELLE_PRINTER
// answers at once when it is set (a destination it does not name is reported on stderr and
// cancels); otherwise, with a screen (`on_screen`), the platform's dialog asks (services.h; x11:
// ours, with the destinations CUPS knows, the default first, and "Save as PDF file…" with a
// path). Without a screen, or on a platform without a print dialog, the dialog is cancelled.
// True with `choice` set when the user confirmed.
bool choose_printer(PrinterChoice& choice, bool on_screen);

// The entries of the dialog, in order, and the one selected first: the destinations, then the
// PDF file; the entry of `current` when it is among them, else the first. Also used in tests.
struct PrintDialogModel {
  std::vector<DestinationName> destinations;
  std::string pdf_path;  // the path that the PDF entry offers
  int selected = 0;      // index into destinations, or destinations.size() for the PDF entry
};
PrintDialogModel print_dialog_model(const PrinterChoice& current,
                                    std::vector<DestinationName> destinations);

}  // namespace rastelle::desktop
