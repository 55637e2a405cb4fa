// The open and save dialogs: in automated runs the answer from the environment, else the
// platform's dialog (services.h; x11: the desktop's own, zenity or kdialog, on a desktop session,
// our small X11 dialog otherwise).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rastelle::desktop {

enum class FileDialogKind {
  kOpen,  // an existing file must be chosen
  kSave,  // any name in an existing folder; replacing a file is confirmed first
};

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  std::string title;
  std::string filter_name;            // "Image files (*.bmp, ...)"
  std::vector<std::string> patterns;  // "*.BMP", ...: matched without regard to case
};

// The name the user chose, or null when the dialog was cancelled or could not be shown.
// RASTELLE_OPEN_PATH (open) and RASTELLE_SAVE_PATH (save), when set and not empty, answer the
// dialog without showing it. Without them, a platform that shows no dialogs (headless), or an x11
// run without a display, cancels.
std::optional<std::string> choose_file(const FileDialogRequest& request);

// The environment variable that answers a dialog of that kind.
const char* answer_variable(FileDialogKind kind);

}  // namespace rastelle::desktop
