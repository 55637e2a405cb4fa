#include "platform/desktop/message_box.h"

#include "platform/desktop/dialog_program.h"
#include "platform/desktop/x11_message_box.h"
#include "platform/display/backend.h"

namespace rastelle::desktop {

bool show_message_box(const std::string& title, const std::string& text) {
  std::string unknown;
  if (display::chosen_backend(unknown) != &display::kX11Backend) return false;
  if (!display_named()) return false;
  // On a desktop session the desktop's own dialog programs look at home there.
  if (desktop_session()) {
    if (run_dialog_program(
            {"zenity", "--error", "--no-markup", "--title=" + title, "--text=" + text}))
      return true;
    if (run_dialog_program({"kdialog", "--title", title, "--error", text})) return true;
  }
  return show_x11_message_box(title, text);
}

}  // namespace rastelle::desktop
