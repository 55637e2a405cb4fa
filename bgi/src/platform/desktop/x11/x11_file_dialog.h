// Our own small X11 file dialog, for displays without the desktop's dialog programs: the
// folder's subfolders and matching files in a list, a name field, OK and Cancel.
#pragma once

#include <optional>
#include <string>

#include "platform/desktop/file_dialog.h"

namespace rastelle::desktop {

// The chosen path, or null when the user cancelled or no display could be reached.
std::optional<std::string> show_x11_file_dialog(const FileDialogRequest& request);

}  // namespace rastelle::desktop
