/*
 * Printing takes two steps that share a PrinterChoice. choose_print_destination settles the
 * printer from the process-wide settings, the default printer and the dialog, and stores the
 * result for the next call. print_capture then asks for that printer's traits, lays the page out
 * from them, and either passes the layout to the print system or renders a PDF that is written to
 * a file or sent as a job. Lookups that end in kGivenUp return false without a report here.
 */
#include "image/print_job.h"

#include <span>
#include <string>

#include "platform/desktop/fault_report.h"
#include "platform/desktop/file_offer.h"
#include "platform/desktop/print_dialog.h"
#include "platform/desktop/print_page.h"
#include "runtime/file_replace.h"

namespace rastelle::image {

using desktop::PrinterChoice;
using desktop::PrinterLookup;

namespace {

void report(const std::string& why) {
  desktop::report_fault("printimage", why);
}

}  // namespace

bool choose_print_destination(PrinterChoice& choice, bool on_screen) {
  desktop::PrinterSettings& settings = desktop::printer_settings();
  // Work is done on a local value; `choice` is assigned only on success, so a caller that gets
  // false finds it unchanged.
  PrinterChoice current = settings.get();
  bool print_system_answers = true;
  if (current.kind == PrinterChoice::Kind::kNone) {
    std::string why;
    switch (desktop::default_printer(current, why)) {
      case PrinterLookup::kFound:
        // Stored before the dialog opens, so a cancelled dialog still leaves the default printer
        // remembered and the next call skips the lookup.
        settings.set(current);
        break;
      case PrinterLookup::kNotFound:
        // With a screen the dialog offers the PDF file (and whatever printers there are); a
        // printer that RASTELLE_PRINTER names wrongly is reported there.
        if (!on_screen) {
          report(why);
          return false;
        }
        break;
      case PrinterLookup::kNoAnswer:
        report(why);
        if (!on_screen) return false;
        // Passed to choose_printer below, which is still called because a PDF file needs no print
        // system.
        print_system_answers = false;
        break;
      case PrinterLookup::kGivenUp:
        return false;
    }
  }
  if (!desktop::choose_printer(current, on_screen, print_system_answers)) return false;
  settings.set(current);
  // The move comes after settings.set, which needs `current` intact.
  choice = std::move(current);
  return true;
}

bool print_capture(const PrinterChoice& choice, std::string_view title, double width,
                   double left_margin, double top_margin, const raster::Surface& capture) {
  desktop::PrinterTraits traits;
  std::string why;
  // The traits come first because the layout depends on the resolution, the printable area and
  // whether the printer takes images.
  switch (desktop::printer_traits(choice, traits, why)) {
    case PrinterLookup::kFound:
      break;
    case PrinterLookup::kNotFound:
    case PrinterLookup::kNoAnswer:
      report("printing on " + choice.name + " failed: " + why);
      return false;
    case PrinterLookup::kGivenUp:
      return false;
  }
  const desktop::PrintGeometry geometry = desktop::layout_print_page(
      !title.empty(), width, left_margin, top_margin, capture.width(), capture.height(),
      traits.dpi_x, traits.dpi_y, traits.takes_images, traits.page.printable());
  if (geometry.scaled_to_fit) {
    // snprintf cuts the text to the buffer, so an enormous width shortens the message instead of
    // overrunning it.
    char line[160];
    std::snprintf(line, sizeof line,
                  "%.2f inches wide does not fit on the paper: the picture is scaled down to "
                  "%.2f inches wide",
                  width, geometry.printed_width);
    // Neither this notice nor the next one ends the print; the page goes on as laid out.
    report(line);
  } else if (geometry.no_room) {
    report("the margins leave no room for the picture on the paper; only the title is printed");
  }
  // A PDF file choice skips this branch even where the print system takes laid-out pages, and is
  // rendered below.
  if (choice.kind == PrinterChoice::Kind::kCups && desktop::prints_laid_out_pages()) {
    // A print system that takes the page as laid out (the browser's print view).
    if (desktop::print_laid_out_page(geometry, title, capture, traits.dpi_x, traits.dpi_y,
                                     traits.page, why))
      return true;
    report("printing on " + choice.name + " failed: " + why);
    return false;
  }
  const std::string pdf =
      desktop::render_print_page(geometry, title, capture, traits.dpi_x, traits.dpi_y, traits.page);
  // An empty string is the renderer's failure result, caught here before an empty file could
  // replace an existing one or an empty job be sent.
  if (pdf.empty()) {
    report("the page could not be made (out of memory)");
    return false;
  }
  if (choice.kind == PrinterChoice::Kind::kPdfFile) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(pdf.data()),
                                              pdf.size());
    if (!replace_file(choice.name.c_str(), {bytes})) {
      report("cannot write " + choice.name);
      return false;
    }
    // Reached only once the file has been replaced, so an incomplete PDF is not offered.
    desktop::offer_file(choice.name, desktop::OfferedFile::kKept);  // the browser: a download
    return true;
  }
  switch (desktop::send_print_job(choice, pdf, why)) {
    case PrinterLookup::kFound:
      return true;
    case PrinterLookup::kNotFound:
    case PrinterLookup::kNoAnswer:
      report("printing on " + choice.name + " failed: " + why);
      return false;
    case PrinterLookup::kGivenUp:
      break;
  }
  return false;
}

}  // namespace rastelle::image
