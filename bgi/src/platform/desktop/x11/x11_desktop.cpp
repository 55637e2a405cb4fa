// The x11 row of the desktop services: on a desktop session the desktop's own dialog programs
// (zenity, kdialog), else our own X11 dialogs; the Linux system's print system, page and fonts.
#include <cstdlib>

#include "platform/desktop/linux/desktop_programs.h"
#include "platform/desktop/linux/linux_services.h"
#include "platform/desktop/x11/x11_file_dialog.h"
#include "platform/desktop/x11/x11_message_box.h"
#include "platform/desktop/x11/x11_print_dialog.h"

namespace rastelle::desktop {
namespace {

// Whether DISPLAY names a display: without one no dialog is shown (nor waited for).
bool display_named() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0';
}

std::optional<std::string> x11_choose_file(const FileDialogRequest& request) {
  if (!display_named()) return std::nullopt;
  if (desktop_session()) {
    std::string chosen;
    switch (file_dialog_program(request, chosen)) {
      case ProgramAnswer::kChosen:
        return chosen;
      case ProgramAnswer::kCancelled:
        return std::nullopt;
      case ProgramAnswer::kNone:
        break;
    }
  }
  return show_x11_file_dialog(request);
}

int x11_message_box(const MessageQuestion& question) {
  if (!display_named()) return -1;
  // On a desktop session the desktop's own dialog programs look at home there.
  if (desktop_session())
    if (const std::optional<int> chosen = message_box_program(question)) return *chosen;
  return ask_x11_message_box(question);
}

}  // namespace

constinit const DesktopServices kX11DesktopServices = linux_services_row({
    .name = "x11",
    .choose_file = x11_choose_file,
    .print_dialog = show_x11_print_dialog,
    .message_box = x11_message_box,
});

}  // namespace rastelle::desktop
