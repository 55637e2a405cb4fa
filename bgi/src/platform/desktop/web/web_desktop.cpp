// The web row of the desktop services: dialogs and message boxes of ours in the page
// (page_dialogs.h), the browser's print dialog over a print-only view of ours (page_printing.h),
// files handed over as downloads (page_files.h), the printed page as a PDF file of our own
// (page_pdf.h, for RASTELLE_PRINTER=pdf:PATH), sound through WebAudio (page_sound.h) and the
// font files packed beside the page (packed_faces.h).
#include "platform/desktop/services.h"
#include "platform/desktop/web/packed_faces.h"
#include "platform/desktop/web/page_dialogs.h"
#include "platform/desktop/web/page_files.h"
#include "platform/desktop/web/page_pdf.h"
#include "platform/desktop/web/page_printing.h"
#include "platform/desktop/web/page_sound.h"

namespace rastelle::desktop {

const DesktopServices kWebDesktopServices = {
    .name = "web",
    .choose_file = web::choose_file,
    .print_dialog = web::print_dialog,
    .message_box = web::message_box,
    .default_printer = web::default_printer,
    .list_destinations = web::list_destinations,
    .find_destination = web::find_destination,
    .printer_traits = web::printer_traits,
    .send_print_job = web::send_print_job,
    .render_print_page = web::render_print_page,
    .print_laid_out_page = web::print_laid_out_page,
    .prepare_fonts = packed::prepare_fonts,
    .find_face = packed::find_face,
    .sound_output = &web::kPageSoundOutput,
    .offer_file = web::offer_file,
};

}  // namespace rastelle::desktop
