// Printers: the destinations of the platform's print system (services.h; CUPS on the Linux
// rows), the answer that RASTELLE_PRINTER gives in their place, what a destination can do, print
// jobs, and the printer settings that the process keeps between prints. Without a print system
// only RASTELLE_PRINTER's PDF files are printed to.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop/print_page.h"
#include "platform/raster/surface.h"

namespace rastelle::desktop {

struct PrinterChoice {
  enum class Kind { kNone, kCups, kPdfFile };
  Kind kind = Kind::kNone;
  // kCups: the destination's name ("name" or "name/instance"); kPdfFile: the file's path.
  std::string name;
  // kCups: the destination's options, sent with each job.
  std::vector<std::pair<std::string, std::string>> options;

  bool operator==(const PrinterChoice&) const = default;
};

// What a destination tells of itself. A PDF file is a 600-dpi printer that takes images, on
// the locale's paper with no margins.
struct PrinterTraits {
  int dpi_x = kDefaultPrinterDpi;
  int dpi_y = kDefaultPrinterDpi;
  bool takes_images = true;
  PageSize page;
};

// How a question to the print system ended. Every question is bounded (print_system.h): a
// print server that does not answer gives kNoAnswer within a few seconds, and a window that
// asked keeps repainting meanwhile.
enum class PrinterLookup {
  kFound,
  kNotFound,  // there is no such printer, no default one, or no print system at all
  kNoAnswer,  // the print system does not answer
  kGivenUp,   // the window that asked is being closed: nothing to report
};

// The printer chosen by RASTELLE_PRINTER: "pdf:PATH" names a PDF file (no print system needed),
// anything else a CUPS destination, which must exist. kFound with kind kNone when the variable
// is unset or empty; otherwise the reason is in `why` when it names no usable printer.
PrinterLookup printer_from_environment(PrinterChoice& choice, std::string& why);

// The default printer, fetched without asking anyone: RASTELLE_PRINTER when it is set, else the
// print system's default destination; the reason in `why` when there is none.
PrinterLookup default_printer(PrinterChoice& choice, std::string& why);

// The destinations the print system knows, its default first.
struct DestinationName {
  std::string name;
  std::string description;  // the queue's description ("printer-info"), may be empty
  bool is_default = false;
};
PrinterLookup list_destinations(std::vector<DestinationName>& names, std::string& why);

// A CUPS destination with its options.
PrinterLookup cups_destination(const std::string& name, PrinterChoice& choice, std::string& why);

// What the printer can do (defaults where it does not say). The paper is the one the job will
// be printed on: the destination's own "media" option (sent with every job), else the queue's
// default paper (media-col-default, media-default), else the locale's (locale_paper.h), with
// the printable area's margins where the print system tells them.
PrinterLookup printer_traits(const PrinterChoice& choice, PrinterTraits& traits, std::string& why);

// Sends a PDF document as a one-document job named "Rastelle" to a CUPS destination; the
// print system's message in `why` when the job could not be made or sent.
PrinterLookup send_print_job(const PrinterChoice& choice, const std::string& pdf, std::string& why);

// Whether the print system takes pages as laid out (the browser's print view) rather than as
// PDF documents; print_laid_out_page then prints a page for one of its destinations, false with
// the reason in `why` when it cannot.
bool prints_laid_out_pages();
bool print_laid_out_page(const PrintGeometry& geometry, std::string_view title,
                         const raster::Surface& capture, int dpi_x, int dpi_y, const PageSize& page,
                         std::string& why);

// What the print system says of a destination that it does not know (any more).
std::string printer_gone(const std::string& name);

// The printer settings kept for the whole process: empty until the first print finds a
// printer, then the printer chosen last. Any thread may print: the record has a lock of its
// own, held only while it is read or written (never across a dialog or a job).
class PrinterSettings {
 public:
  PrinterChoice get() const {
    std::lock_guard lock(mutex_);
    return choice_;
  }
  void set(PrinterChoice choice) {
    std::lock_guard lock(mutex_);
    choice_ = std::move(choice);
  }

 private:
  mutable std::mutex mutex_;
  PrinterChoice choice_;
};
PrinterSettings& printer_settings();

}  // namespace rastelle::desktop
