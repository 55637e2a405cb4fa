// Our own print dialog for X11: the printers in a list, the PDF entry with its file path, OK and
// Cancel.
#pragma once

#include "platform/desktop/print_dialog.h"

namespace rastelle::desktop {

// False when the user cancelled or no dialog could be shown.
bool show_x11_print_dialog(PrintDialogModel& model);

}  // namespace rastelle::desktop
