/*
 * Answers each request for a file dialog with no path.
 */
#include "platform/desktop/x11_file_dialog.h"

namespace rastelle::desktop {

std::optional<std::string> show_x11_file_dialog(const FileDialogRequest&) {
  return std::nullopt;
}

}  // namespace rastelle::desktop
