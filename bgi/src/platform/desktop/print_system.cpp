// printers.h: RASTELLE_PRINTER first, then the platform's print system (services.h), and the
// printer settings of the process.
#include "platform/desktop/printers.h"

#include <cstdlib>

#include "platform/desktop/services.h"

namespace rastelle::desktop {
namespace {

constexpr std::string_view kPdfPrefix = "pdf:";

// The chosen platform's services when they have a print system.
const DesktopServices* print_system() {
  const DesktopServices* services = chosen_services();
  // find_destination stands for the whole group, since a row fills the print system's entries
  // together or not at all. The functions below therefore call the other entries without testing
  // them.
  return services != nullptr && services->find_destination != nullptr ? services : nullptr;
}

}  // namespace

// True does not mean that a printer was chosen: an unset or empty variable gives true with kind
// kNone, and callers have to look at the kind.
bool printer_from_environment(PrinterChoice& choice, std::string& why) {
  choice = PrinterChoice{};
  const char* value = std::getenv("RASTELLE_PRINTER");
  if (value == nullptr || *value == '\0') return true;
  const std::string_view text(value);
  if (text.starts_with(kPdfPrefix)) {
    if (text.size() == kPdfPrefix.size()) {
      why = "RASTELLE_PRINTER names no PDF file after \"pdf:\"";
      return false;
    }
    // The path is taken as it stands and no file is touched here: "pdf:out.pdf" gives the name
    // "out.pdf".
    choice.kind = PrinterChoice::Kind::kPdfFile;
    choice.name = std::string(text.substr(kPdfPrefix.size()));
    return true;
  }
  if (!cups_destination(std::string(text), choice)) {
    why = "RASTELLE_PRINTER names no printer that CUPS knows: \"" + std::string(text) + "\"";
    return false;
  }
  return true;
}

bool default_printer(PrinterChoice& choice, std::string& why) {
  // A variable that names no usable printer ends the search with its own reason instead of falling
  // back to the system's default.
  if (!printer_from_environment(choice, why)) return false;
  if (choice.kind != PrinterChoice::Kind::kNone) return true;
  const DesktopServices* system = print_system();
  if (system == nullptr) {
    why = "no print system here; set RASTELLE_PRINTER to pdf:PATH";
    return false;
  }
  return system->default_printer(choice, why);
}

std::vector<DestinationName> list_destinations() {
  const DesktopServices* system = print_system();
  return system != nullptr ? system->list_destinations() : std::vector<DestinationName>{};
}

bool cups_destination(const std::string& name, PrinterChoice& choice) {
  const DesktopServices* system = print_system();
  return system != nullptr && system->find_destination(name, choice);
}

PrinterTraits printer_traits(const PrinterChoice& choice) {
  const DesktopServices* system = print_system();
  // Without a print system the answer is the plain defaults: 600 dpi, images taken, an A4 page
  // without margins.
  return system != nullptr ? system->printer_traits(choice) : PrinterTraits{};
}

bool send_print_job(const PrinterChoice& choice, const std::string& pdf, std::string& error) {
  const DesktopServices* system = print_system();
  if (system == nullptr) {
    error = "no print system here";
    return false;
  }
  return system->send_print_job(choice, pdf, error);
}

// The static is built on the first call, safely even when several threads make it, and every
// caller shares that one record.
PrinterSettings& printer_settings() {
  static PrinterSettings settings;
  return settings;
}

}  // namespace rastelle::desktop
