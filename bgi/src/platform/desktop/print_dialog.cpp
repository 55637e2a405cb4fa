#include "platform/desktop/print_dialog.h"

#include <cstdlib>

#include "platform/desktop/fault_report.h"
#include "platform/desktop/services.h"

namespace rastelle::desktop {
namespace {

std::string default_pdf_path() {
  const char* home = std::getenv("HOME");
  std::string folder = home != nullptr && *home != '\0' ? home : ".";
  return folder + "/Rastelle.pdf";
}

}  // namespace

PrintDialogModel print_dialog_model(const PrinterChoice& current,
                                    std::vector<DestinationName> destinations) {
  PrintDialogModel model;
  model.destinations = std::move(destinations);
  model.pdf_path = default_pdf_path();
  model.selected = 0;
  if (current.kind == PrinterChoice::Kind::kPdfFile) {
    model.pdf_path = current.name;
    model.selected = static_cast<int>(model.destinations.size());
  } else if (current.kind == PrinterChoice::Kind::kCups) {
    for (std::size_t i = 0; i < model.destinations.size(); ++i)
      if (model.destinations[i].name == current.name) model.selected = static_cast<int>(i);
  }
  return model;
}

bool choose_printer(PrinterChoice& choice, bool on_screen) {
  PrinterChoice answer;
  std::string why;
  if (!printer_from_environment(answer, why)) {
    report_fault("printimage", why);
    return false;
  }
  if (answer.kind != PrinterChoice::Kind::kNone) {
    choice = std::move(answer);
    return true;
  }
  const DesktopServices* services = chosen_services();
  if (!on_screen || services == nullptr || services->print_dialog == nullptr) return false;
  PrintDialogModel model = print_dialog_model(choice, list_destinations());
  if (!services->print_dialog(model)) return false;
  const int n = static_cast<int>(model.destinations.size());
  if (model.selected >= n) {
    if (model.pdf_path.empty()) return false;
    choice = PrinterChoice{PrinterChoice::Kind::kPdfFile, model.pdf_path, {}};
    return true;
  }
  PrinterChoice chosen;
  if (!cups_destination(model.destinations[model.selected].name, chosen)) {
    report_fault("printimage",
                 "the printer \"" + model.destinations[model.selected].name + "\" is gone");
    return false;
  }
  choice = std::move(chosen);
  return true;
}

}  // namespace rastelle::desktop
