// The desktop's own dialog programs (zenity, kdialog): running them, and the file dialog and
// message box that they show on a desktop session.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/file_dialog.h"
#include "platform/desktop/message_box.h"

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

// True on a desktop session (XDG_CURRENT_DESKTOP or DESKTOP_SESSION set), where the desktop's
// own dialog programs look at home.
bool desktop_session();

// The file dialog of zenity, else of kdialog: what the user chose, a cancel, or kNone when
// neither program could be run (another dialog must ask).
enum class ProgramAnswer { kChosen, kCancelled, kNone };
ProgramAnswer file_dialog_program(const FileDialogRequest& request, std::string& chosen);

// The message box of zenity, else of kdialog, with the question's buttons: the index of the button
// chosen (closing the box counts as the last one), or null when neither program could be run.
std::optional<int> message_box_program(const MessageQuestion& question);

}  // namespace rastelle::desktop
