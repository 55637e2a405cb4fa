// The web row of the desktop services. For now the page has no dialogs of its own: the open and
// save dialogs answer from RASTELLE_OPEN_PATH and RASTELLE_SAVE_PATH alone (the fronts look at
// them first) and are otherwise cancelled, message boxes go to stderr (the page's console pane)
// alone, there is no print system, and no sound is heard. The font files are packed beside the
// page (packed_faces.h).
#include "platform/desktop/services.h"
#include "platform/desktop/web/packed_faces.h"

namespace rastelle::desktop {

const DesktopServices kWebDesktopServices = {
    .name = "web",
    .choose_file = nullptr,
    .print_dialog = nullptr,
    .message_box = nullptr,
    .default_printer = nullptr,
    .list_destinations = nullptr,
    .find_destination = nullptr,
    .printer_traits = nullptr,
    .send_print_job = nullptr,
    .render_print_page = nullptr,
    .prepare_fonts = packed::prepare_fonts,
    .find_face = packed::find_face,
    .sound_output = nullptr,  // no sound server yet: nothing is heard
};

}  // namespace rastelle::desktop
