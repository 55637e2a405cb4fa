// The desktop services in the browser, for now: there is no X display to put our own dialogs on,
// no print system and no sound server. Dialogs answer as a run without a display does
// (RASTELLE_OPEN_PATH and RASTELLE_SAVE_PATH still answer the file dialogs, anything else cancels),
// message boxes go to stderr only (the page's console pane), and printing says on stderr that it is
// not available.
#include <optional>
#include <string>

#include "platform/desktop/dialog_program.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/print_dialog.h"
#include "platform/desktop/print_page.h"
#include "platform/desktop/printers.h"
#include "platform/desktop/sound_output.h"
#include "platform/desktop/x11_file_dialog.h"

namespace rastelle::desktop {
namespace {

constexpr const char* kNoPrinting = "printing is not available in the browser";

}  // namespace

// No programs to run in a page, no X display.
std::optional<ProgramOutcome> run_dialog_program(const std::vector<std::string>&) {
  return std::nullopt;
}

bool x11_backend_chosen() {
  return false;
}

bool display_named() {
  return false;
}

bool desktop_session() {
  return false;
}

std::optional<std::string> show_x11_file_dialog(const FileDialogRequest&) {
  return std::nullopt;
}

bool show_message_box(const std::string&, const std::string&) {
  return false;
}

bool show_x11_print_dialog(PrintDialogModel&) {
  return false;
}

// No print system: RASTELLE_PRINTER answers nothing, and every printer is missing.
PrinterLookup printer_from_environment(PrinterChoice& choice, std::string&) {
  choice = PrinterChoice{};
  return PrinterLookup::kFound;  // the variable chooses none: as when it is unset
}

PrinterLookup default_printer(PrinterChoice& choice, std::string& why) {
  choice = PrinterChoice{};
  why = kNoPrinting;
  return PrinterLookup::kNotFound;
}

PrinterLookup list_destinations(std::vector<DestinationName>& names, std::string& why) {
  names.clear();
  why = kNoPrinting;
  return PrinterLookup::kNotFound;
}

PrinterLookup cups_destination(const std::string&, PrinterChoice&, std::string& why) {
  why = kNoPrinting;
  return PrinterLookup::kNotFound;
}

PrinterLookup printer_traits(const PrinterChoice&, PrinterTraits& traits, std::string&) {
  traits = PrinterTraits{};
  return PrinterLookup::kFound;
}

PrinterLookup send_print_job(const PrinterChoice&, const std::string&, std::string& why) {
  why = kNoPrinting;
  return PrinterLookup::kNotFound;
}

// No sound server to write to: sound calls are silent (their thread finds no stream to open).
const SoundOutput kSilentSoundOutput = {
    .name = "none",
    .open = [](std::string& error) -> SoundStream* {
      error = "sound is not available in the browser";
      return nullptr;
    },
    .write =
        [](SoundStream*, const std::int16_t*, std::size_t, std::string& error) {
          error = "sound is not available in the browser";
          return false;
        },
    .close = [](SoundStream*) {},
};

const SoundOutput& platform_sound_output() {
  return kSilentSoundOutput;
}

PrinterSettings& printer_settings() {
  static PrinterSettings settings;
  return settings;
}

std::string render_print_page(const PrintGeometry&, std::string_view, const raster::Surface&, int,
                              int, const PageSize&) {
  return {};
}

}  // namespace rastelle::desktop
