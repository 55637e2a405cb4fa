// Running the desktop's own dialog programs (zenity, kdialog) and deciding where dialogs may be
// shown at all. Shared by the message box and the file and print dialogs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rastelle::desktop {

// The outcome of a dialog program that ran: its exit status and what it wrote on its standard
// output (at most 64 KiB are kept).
struct ProgramOutcome {
  int exit_status = -1;  // -1 when it ended by a signal
  std::string output;
};

// Runs a program found on PATH with an argument vector (never through a shell, so no text in it
// can become a command), its standard input and error on /dev/null, and waits for it. Null when
// it could not be started, or was found but could not run (exit status 127).
std::optional<ProgramOutcome> run_dialog_program(const std::vector<std::string>& argv);

// True unless RASTELLE_BACKEND chooses a backend other than x11.
bool x11_backend_chosen();
// True when the x11 backend is chosen and DISPLAY names a display.
bool display_named();
// True on a desktop session (XDG_CURRENT_DESKTOP or DESKTOP_SESSION set), where the desktop's
// own dialog programs look at home.
bool desktop_session();

}  // namespace rastelle::desktop
