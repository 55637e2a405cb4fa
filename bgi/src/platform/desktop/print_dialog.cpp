/*
 * Settles where a print goes. choose_printer takes the printer that the environment names, and
 * only when there is none opens the platform's dialog. The dialog works on a model built from the
 * destinations and the last choice, and its selected index and path are read back from that model.
 * The caller's `choice` changes only when the result is true.
 */
#include "platform/desktop/print_dialog.h"

#include <cstdlib>
#include <filesystem>

#include "platform/desktop/fault_report.h"
#include "platform/desktop/services.h"

namespace rastelle::desktop {
namespace {

std::string default_pdf_path() {
  const char* home = std::getenv("HOME");
  std::string folder = home != nullptr && *home != '\0' ? home : ".";
  return folder + "/Rastelle.pdf";
}

void report(const std::string& why) {
  report_fault("printimage", why);
}

}  // namespace

std::string pdf_path_question(const std::string& path, std::string& confirmed) {
  namespace fs = std::filesystem;
  // The error-code overloads return false for a path that cannot be examined, where the others
  // would throw.
  std::error_code error;
  if (path.empty()) return "Type the PDF file's name.";
  const fs::path file(path);
  if (fs::is_directory(file, error)) return path + " is a folder: type a file name after it.";
  // A bare name such as "a.pdf" has no parent, so the current folder is checked.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, error)) return "No such folder: " + folder.string();
  // The first confirmation stores the path and asks; the second finds it equal and passes. Another
  // existing path is asked about anew.
  if (fs::exists(file, error) && confirmed != path) {
    confirmed = path;
    return file.filename().string() + " already exists. Press " + kPrintButtonText +
           " again to replace it.";
  }
  return std::string();
}

PrintDialogModel print_dialog_model(const PrinterChoice& current,
                                    std::vector<DestinationName> destinations) {
  PrintDialogModel model;
  model.destinations = std::move(destinations);
  model.pdf_path = default_pdf_path();
  // The PDF entry's index is one past the last destination: with three destinations it is 3.
  const int pdf_entry = static_cast<int>(model.destinations.size());
  model.selected = pdf_entry;
  // Relies on list_destinations putting the default first.
  if (!model.destinations.empty() && model.destinations[0].is_default) model.selected = 0;
  if (current.kind == PrinterChoice::Kind::kPdfFile) {
    model.pdf_path = current.name;
    model.selected = pdf_entry;
  } else if (current.kind == PrinterChoice::Kind::kCups) {
    // If the last printer is no longer listed, the selection made above stays.
    for (std::size_t i = 0; i < model.destinations.size(); ++i)
      if (model.destinations[i].name == current.name) model.selected = static_cast<int>(i);
  }
  return model;
}

bool choose_printer(PrinterChoice& choice, bool on_screen, bool ask_print_system) {
  PrinterChoice answer;
  std::string why;
  const PrinterLookup from_environment = printer_from_environment(answer, why);
  if (from_environment == PrinterLookup::kGivenUp) return false;
  if (from_environment != PrinterLookup::kFound) {
    report(why);
    return false;
  }
  // Found with kind kNone means that the environment names no printer, so the dialog is next.
  if (answer.kind != PrinterChoice::Kind::kNone) {
    choice = std::move(answer);
    return true;
  }
  const DesktopServices* services = chosen_services();
  if (!on_screen || services == nullptr || services->print_dialog == nullptr) return false;
  std::vector<DestinationName> destinations;
  if (ask_print_system) {
    switch (list_destinations(destinations, why)) {
      case PrinterLookup::kFound:
      case PrinterLookup::kNotFound:  // no print system: the PDF file is left
        break;
      case PrinterLookup::kNoAnswer:
        report(why);
        break;
      case PrinterLookup::kGivenUp:
        return false;
    }
  }
  PrintDialogModel model = print_dialog_model(choice, std::move(destinations));
  if (!services->print_dialog(model)) return false;
  const int n = static_cast<int>(model.destinations.size());
  // The index equals the number of destinations for the PDF entry, so it must be handled before it
  // is used as a subscript.
  if (model.selected >= n) {
    if (model.pdf_path.empty()) return false;
    choice = PrinterChoice{PrinterChoice::Kind::kPdfFile, model.pdf_path, {}};
    return true;
  }
  PrinterChoice chosen;
  // The list holds no options, so the chosen destination is fetched in full; it may also have gone
  // while the dialog was open.
  const PrinterLookup found =
      cups_destination(model.destinations[model.selected].name, chosen, why);
  if (found != PrinterLookup::kFound) {
    if (found != PrinterLookup::kGivenUp) report(why);
    return false;
  }
  choice = std::move(chosen);
  return true;
}

}  // namespace rastelle::desktop
