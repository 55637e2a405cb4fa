// The desktop services: what a platform answers beside its windows — the open, save and print
// dialogs, message boxes, the print system, the printed page as a document, the font files and
// the sound output.
// One table per platform (a row), chosen with the display backend of the same name by
// RASTELLE_BACKEND; the rows built are those of RASTELLE_PLATFORMS. A row's code lives in its
// platform's folder (x11/, headless/), and what several rows share in a folder of its own (linux/:
// the Linux system's services; web/: the browser's page). A null entry means the platform has no
// such service: the callers (the fronts in file_dialog.h, print_dialog.h, printers.h,
// message_box.h) then answer as for a cancelled dialog or a missing printer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/file_dialog.h"
#include "platform/desktop/file_offer.h"
#include "platform/desktop/font_files.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/print_dialog.h"
#include "platform/desktop/print_page.h"
#include "platform/desktop/printers.h"
#include "platform/desktop/sound_output.h"
#include "platform/raster/surface.h"

namespace rastelle::desktop {

struct DesktopServices {
  const char* name;  // the platform's, as RASTELLE_BACKEND names it

  // ---- Dialogs: shown on the calling thread (under a window's modal pump when it is a window
  // thread), returning once answered ----
  // The open or save dialog: the name chosen, or null when cancelled or it cannot be shown.
  std::optional<std::string> (*choose_file)(const FileDialogRequest& request);
  // The print dialog over `model` (its entries and selection); false when cancelled or it
  // cannot be shown.
  bool (*print_dialog)(PrintDialogModel& model);
  // A modal box asking the question (message_box.h): the index of the button chosen, or -1 when
  // none can be shown.
  int (*message_box)(const MessageQuestion& question);

  // ---- The print system: all six entries, or none (printers.h says what each answers) ----
  PrinterLookup (*default_printer)(PrinterChoice& choice, std::string& why);
  PrinterLookup (*list_destinations)(std::vector<DestinationName>& names, std::string& why);
  PrinterLookup (*find_destination)(const std::string& name, PrinterChoice& choice,
                                    std::string& why);
  // Of a destination of the print system (kCups); the fronts answer for PDF files.
  PrinterLookup (*printer_traits)(const PrinterChoice& choice, PrinterTraits& traits,
                                  std::string& why);
  PrinterLookup (*send_print_job)(const PrinterChoice& choice, const std::string& pdf,
                                  std::string& why);
  // The printed page as a one-page PDF (print_page.h says what it holds); empty when it cannot
  // be made.
  std::string (*render_print_page)(const PrintGeometry& geometry, std::string_view title,
                                   const raster::Surface& capture, int dpi_x, int dpi_y,
                                   const PageSize& page);
  // A print system that takes the page as laid out rather than as a PDF document (the browser's
  // print view and dialog): prints it for a destination of this print system; false with the
  // reason in `why`. Null where pages go out as PDF.
  bool (*print_laid_out_page)(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page, std::string& why);

  // ---- Fonts ----
  // Readies the font lookup (once per process, before the first window); false while it cannot
  // work yet (memory is short), to be asked again.
  bool (*prepare_fonts)();
  // The scalable face that answers the query; null when the family is not installed.
  std::optional<FaceFile> (*find_face)(const FaceQuery& query);

  // ---- Sound ----
  // Where the library's sound thread plays (sound_output.h); null: nothing is heard.
  const SoundOutput* sound_output;

  // ---- Files for the user ----
  // Hands a finished file that was written for the user (saved through the save dialog, a
  // snapshot, a recording) to the user where the program's files are out of the user's reach
  // (the browser: a download under the file's name). Null where a file written is where the
  // user finds it.
  void (*offer_file)(const std::string& path, OfferedFile kind);
};

// The rows of the table, each defined in its platform's folder (x11/, headless/).
extern const DesktopServices kHeadlessDesktopServices;
extern const DesktopServices kX11DesktopServices;
extern const DesktopServices kWebDesktopServices;

// The rows built, in the order of the display backends (the default platform's first).
std::span<const DesktopServices* const> built_services();

// The row of the platform named `name`, or null.
const DesktopServices* find_services(std::string_view name);

// The row of the platform that RASTELLE_BACKEND chooses (the default one when it is unset or
// empty); null when it names no platform of this build.
const DesktopServices* chosen_services();

}  // namespace rastelle::desktop
