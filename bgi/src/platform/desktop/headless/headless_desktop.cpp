// The headless row of the desktop services: nothing is shown, so dialogs are cancelled (unless
// the environment answers them, which the fronts look at first) and message boxes go to stderr
// alone; printing, fonts and sound are the Linux system's.
#include "platform/desktop/linux/cairo_page.h"
#include "platform/desktop/linux/cups_printers.h"
#include "platform/desktop/linux/fontconfig_faces.h"
#include "platform/desktop/linux/pulse_sound_output.h"
#include "platform/desktop/services.h"

namespace rastelle::desktop {

const DesktopServices kHeadlessDesktopServices = {
    .name = "headless",
    .choose_file = nullptr,
    .print_dialog = nullptr,
    .message_box = nullptr,
    .default_printer = cups::default_printer,
    .list_destinations = cups::list_destinations,
    .find_destination = cups::cups_destination,
    .printer_traits = cups::printer_traits,
    .send_print_job = cups::send_print_job,
    .render_print_page = cairo::render_print_page,
    .print_laid_out_page = nullptr,
    .prepare_fonts = fontconfig::prepare_fonts,
    .find_face = fontconfig::find_face,
    .sound_output = &kPulseSoundOutput,
    .offer_file = nullptr,  // files are written where the user finds them
};

}  // namespace rastelle::desktop
