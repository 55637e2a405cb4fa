// printers.h: RASTELLE_PRINTER first, then the platform's print system (services.h), and the
// printer settings of the process.
#include <cstdlib>
#include <string_view>

#include "platform/desktop/locale_paper.h"
#include "platform/desktop/printers.h"
#include "platform/desktop/services.h"

namespace rastelle::desktop {
namespace {

constexpr std::string_view kPdfPrefix = "pdf:";
constexpr const char* kNoPrintSystem = "there is no print system here";

// The chosen platform's services when they have a print system.
const DesktopServices* print_system() {
  const DesktopServices* services = chosen_services();
  // One entry is enough to test because a row has the print system's entries together or not at
  // all. print_laid_out_page is the exception, being null where pages go out as PDF, so its users
  // test it themselves.
  return services != nullptr && services->find_destination != nullptr ? services : nullptr;
}

PrinterLookup no_print_system(std::string& why) {
  why = kNoPrintSystem;
  return PrinterLookup::kNotFound;
}

}  // namespace

// Print systems should report an unknown name with exactly this text, because
// printer_from_environment compares against it.
std::string printer_gone(const std::string& name) {
  return "the printer \"" + name + "\" is gone";
}

PrinterLookup printer_from_environment(PrinterChoice& choice, std::string& why) {
  // Resetting first means that an unset variable leaves kind kNone, which default_printer takes as
  // the sign to ask the print system.
  choice = PrinterChoice{};
  const char* value = std::getenv("RASTELLE_PRINTER");
  if (value == nullptr || *value == '\0') return PrinterLookup::kFound;
  const std::string_view text(value);
  if (text.starts_with(kPdfPrefix)) {
    if (text.size() == kPdfPrefix.size()) {
      why = "RASTELLE_PRINTER names no PDF file after \"pdf:\"";
      return PrinterLookup::kNotFound;
    }
    choice.kind = PrinterChoice::Kind::kPdfFile;
    choice.name = std::string(text.substr(kPdfPrefix.size()));
    return PrinterLookup::kFound;
  }
  const std::string name(text);
  const PrinterLookup found = cups_destination(name, choice, why);
  // Only kNotFound is reworded; kNoAnswer and kGivenUp pass through with `why` as it was left.
  // With no print system and the name "lab", the message ends in: "lab" (there is no print system
  // here).
  if (found == PrinterLookup::kNotFound) {
    // Why there is no print system at all is worth telling; that the name is unknown is said.
    const std::string detail = why == printer_gone(name) ? std::string() : " (" + why + ")";
    why = "RASTELLE_PRINTER names no printer that CUPS knows: \"" + name + "\"" + detail;
  }
  return found;
}

PrinterLookup default_printer(PrinterChoice& choice, std::string& why) {
  const PrinterLookup found = printer_from_environment(choice, why);
  // Any failure over the variable is returned at once, so a mistyped name never sends the print to
  // the system's default printer instead.
  if (found != PrinterLookup::kFound || choice.kind != PrinterChoice::Kind::kNone) return found;
  const DesktopServices* system = print_system();
  if (system == nullptr) {
    why = std::string("no default printer (") + kNoPrintSystem +
          "); set RASTELLE_PRINTER to pdf:PATH";
    return PrinterLookup::kNotFound;
  }
  return system->default_printer(choice, why);
}

PrinterLookup list_destinations(std::vector<DestinationName>& names, std::string& why) {
  // Cleared before the print system is looked for, so a caller reusing a list sees no old names
  // when there is none.
  names.clear();
  const DesktopServices* system = print_system();
  return system != nullptr ? system->list_destinations(names, why) : no_print_system(why);
}

PrinterLookup cups_destination(const std::string& name, PrinterChoice& choice, std::string& why) {
  const DesktopServices* system = print_system();
  return system != nullptr ? system->find_destination(name, choice, why) : no_print_system(why);
}

PrinterLookup printer_traits(const PrinterChoice& choice, PrinterTraits& traits, std::string& why) {
  traits = PrinterTraits{};
  // This comes before the search for a print system so that PDF files work without one. They keep
  // the 600 dpi defaults set above and take just their paper from the locale.
  if (choice.kind != PrinterChoice::Kind::kCups) {
    traits.page = locale_paper();
    return PrinterLookup::kFound;
  }
  const DesktopServices* system = print_system();
  return system != nullptr ? system->printer_traits(choice, traits, why) : no_print_system(why);
}

PrinterLookup send_print_job(const PrinterChoice& choice, const std::string& pdf,
                             std::string& why) {
  // Print systems are handed kCups choices only; a PDF file's choice holds a path in `name`, not a
  // destination.
  if (choice.kind != PrinterChoice::Kind::kCups) {
    why = "not a print system destination";
    return PrinterLookup::kNotFound;
  }
  const DesktopServices* system = print_system();
  return system != nullptr ? system->send_print_job(choice, pdf, why) : no_print_system(why);
}

bool prints_laid_out_pages() {
  const DesktopServices* system = print_system();
  // False also when there is no print system at all, so a caller cannot tell the two cases apart
  // here.
  return system != nullptr && system->print_laid_out_page != nullptr;
}

bool print_laid_out_page(const PrintGeometry& geometry, std::string_view title,
                         const raster::Surface& capture, int dpi_x, int dpi_y, const PageSize& page,
                         std::string& why) {
  const DesktopServices* system = print_system();
  // Tested again rather than left to prints_laid_out_pages, so calling this without asking first
  // gives a reason instead of a call through null.
  if (system == nullptr || system->print_laid_out_page == nullptr) {
    why = kNoPrintSystem;
    return false;
  }
  return system->print_laid_out_page(geometry, title, capture, dpi_x, dpi_y, page, why);
}

// Built on the first call and shared by all threads. The reference stays valid between prints, but
// the choice is reached through get and set, which copy it under the lock.
PrinterSettings& printer_settings() {
  static PrinterSettings settings;
  return settings;
}

}  // namespace rastelle::desktop
