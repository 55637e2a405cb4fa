/*
 * Answers the desktop's printing calls with a single fixed destination, then hands a finished page
 * to the browser. The lookups share browser_printer(), so the default printer and the one found by
 * name are the same choice. print_laid_out_page turns device positions into inches and passes
 * them, with the title and the captured pixels, to rastelle_page_print.
 */
#include "platform/desktop/web/page_printing.h"

#include "platform/desktop/locale_paper.h"
#include "platform/desktop/web/page_desktop_calls.h"

namespace rastelle::desktop::web {
namespace {

constexpr double kPointsPerInch = 72.0;

PrinterChoice browser_printer() {
  return PrinterChoice{PrinterChoice::Kind::kCups, kBrowserPrinter, {}};
}

}  // namespace

PrinterLookup default_printer(PrinterChoice& choice, std::string&) {
  choice = browser_printer();
  return PrinterLookup::kFound;
}

PrinterLookup list_destinations(std::vector<DestinationName>& names, std::string&) {
  names = {DestinationName{kBrowserPrinter, "The browser's print dialog", true}};
  return PrinterLookup::kFound;
}

// On a mismatch only `why` is written and `choice` keeps its old value; on a match it is the other
// way round.
PrinterLookup find_destination(const std::string& name, PrinterChoice& choice, std::string& why) {
  if (name != kBrowserPrinter) {
    why = printer_gone(name);
    return PrinterLookup::kNotFound;
  }
  choice = browser_printer();
  return PrinterLookup::kFound;
}

PrinterLookup printer_traits(const PrinterChoice&, PrinterTraits& traits, std::string&) {
  traits = PrinterTraits{};
  traits.page = locale_paper();
  return PrinterLookup::kFound;
}

PrinterLookup send_print_job(const PrinterChoice&, const std::string&, std::string& why) {
  why = "the browser prints pages as laid out, not PDF documents";
  return PrinterLookup::kNotFound;
}

bool print_laid_out_page(const PrintGeometry& geometry, std::string_view title,
                         const raster::Surface& capture, int dpi_x, int dpi_y, const PageSize& page,
                         std::string&) {
  const double x_dpi = usable_printer_dpi(dpi_x), y_dpi = usable_printer_dpi(dpi_y);
  // Positions count from the printable area, which starts at the paper's margins.
  const double left = page.origin_x / kPointsPerInch, top = page.origin_y / kPointsPerInch;
  // The order matters: title x and y, image x and y, image width and height, paper width and
  // height. At 600 dpi, with an origin of 18 points and title_x 300, the first entry is 18/72 +
  // 300/600 = 0.75 inch. Sizes take no margin.
  const double inches[8] = {left + geometry.title_x / x_dpi, top + geometry.title_y / y_dpi,
                            left + geometry.image_x / x_dpi, top + geometry.image_y / y_dpi,
                            geometry.image_width / x_dpi,    geometry.image_height / y_dpi,
                            page.width / kPointsPerInch,     page.height / kPointsPerInch};
  const std::string heading = title_as_utf8(title);
  // An empty capture counts as no image, even when the geometry asks for one.
  const bool has_image = geometry.image && capture.width() > 0 && capture.height() > 0;
  rastelle_page_print(capture.data(), capture.width(), capture.height(), heading.data(),
                      static_cast<int>(heading.size()), geometry.title ? 1 : 0, has_image ? 1 : 0,
                      inches);
  return true;
}

}  // namespace rastelle::desktop::web
