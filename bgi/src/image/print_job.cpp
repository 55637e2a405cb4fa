#include "image/print_job.h"

#include <span>
#include <string>

#include "image/file_replace.h"
#include "platform/desktop/fault_report.h"
#include "platform/desktop/print_dialog.h"
#include "platform/desktop/print_page.h"

namespace rastelle::image {

using desktop::PrinterChoice;

bool choose_print_destination(PrinterChoice& choice, bool on_screen) {
  desktop::PrinterSettings& settings = desktop::printer_settings();
  PrinterChoice current = settings.get();
  if (current.kind == PrinterChoice::Kind::kNone) {
    std::string why;
    if (!desktop::default_printer(current, why)) {
      desktop::report_fault("printimage", why);
      return false;
    }
    settings.set(current);
  }
  if (!desktop::choose_printer(current, on_screen)) return false;
  settings.set(current);
  choice = std::move(current);
  return true;
}

bool print_capture(const PrinterChoice& choice, std::string_view title, double width,
                   double left_margin, double top_margin, const raster::Surface& capture) {
  const desktop::PrinterTraits traits = desktop::printer_traits(choice);
  const desktop::PrintGeometry geometry =
      desktop::layout_print_page(!title.empty(), width, left_margin, top_margin, capture.width(),
                                 capture.height(), traits.dpi_x, traits.dpi_y, traits.takes_images);
  const std::string pdf =
      desktop::render_print_page(geometry, title, capture, traits.dpi_x, traits.dpi_y, traits.page);
  if (pdf.empty()) {
    desktop::report_fault("printimage", "the page could not be made (out of memory)");
    return false;
  }
  if (choice.kind == PrinterChoice::Kind::kPdfFile) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(pdf.data()),
                                              pdf.size());
    if (!replace_file(choice.name.c_str(), {bytes})) {
      desktop::report_fault("printimage", "cannot write " + choice.name);
      return false;
    }
    return true;
  }
  std::string error;
  if (!desktop::send_print_job(choice, pdf, error)) {
    desktop::report_fault("printimage", "printing on " + choice.name + " failed: " + error);
    return false;
  }
  return true;
}

}  // namespace rastelle::image
