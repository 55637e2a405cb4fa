// The headless row of the desktop services: nothing is shown, so dialogs are cancelled (unless
// the environment answers them, which the fronts look at first) and message boxes go to stderr
// alone; printing, fonts and sound are the Linux system's.
#include "platform/desktop/linux/linux_services.h"

namespace rastelle::desktop {

constinit const DesktopServices kHeadlessDesktopServices = linux_services_row({
    .name = "headless",
    .choose_file = nullptr,
    .print_dialog = nullptr,
    .message_box = nullptr,
});

}  // namespace rastelle::desktop
