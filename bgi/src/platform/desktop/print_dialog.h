// The print dialog: which printer a print goes to.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/printers.h"

namespace rastelle::desktop {

// Asks where to print, starting from `choice` (the printer chosen last, kind kNone when there is
// none). RASTELLE_PRINTER answers at once when it is set (a destination it does not name is
// reported on stderr and cancels); otherwise, with a screen (`on_screen`), the platform's dialog
// asks (services.h; x11: ours, with the destinations CUPS knows, the default first, and "Save as
// PDF file…" with a path). The destinations are asked for only when `ask_print_system` (not after
// the print system has just failed to answer); one that does not answer is reported on stderr and
// the dialog offers the PDF file alone. Without a screen, or on a platform without a print
// dialog, the dialog is cancelled. True with `choice` set when the user confirmed.
bool choose_printer(PrinterChoice& choice, bool on_screen, bool ask_print_system = true);

// The entries of the dialog, in order, and the one selected first: the destinations, then the
// PDF file; the entry of `current` when it is among them, else the default destination, else
// the PDF file. Also used in tests.
struct PrintDialogModel {
  std::vector<DestinationName> destinations;
  std::string pdf_path;  // the path that the PDF entry offers
  int selected = 0;      // index into destinations, or destinations.size() for the PDF entry
};
PrintDialogModel print_dialog_model(const PrinterChoice& current,
                                    std::vector<DestinationName> destinations);

// The text of the dialog's button that confirms (its questions name it).
inline constexpr const char kPrintButtonText[] = "OK";

// What confirming the PDF file's path leads to: empty when the file can be written there now,
// else the line the dialog shows as it stays open. A folder, or a path whose folder does not
// exist, is refused; an existing file is asked about once, as the save dialog does: confirmed
// again with the same path (`confirmed` keeps the path asked about), it is replaced.
std::string pdf_path_question(const std::string& path, std::string& confirmed);

}  // namespace rastelle::desktop
