// Printers: the destinations of the platform's print system (services.h; CUPS on the Linux
// rows), the answer that RASTELLE_PRINTER gives in their place, what a destination can do, print
// jobs, and the printer settings that the process keeps between prints. Without a print system
// only RASTELLE_PRINTER's PDF files are printed to.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/print_page.h"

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

// What a destination tells of itself; a PDF file is a 600-dpi, A4 printer that takes images.
struct PrinterTraits {
  int dpi_x = kDefaultPrinterDpi;
  int dpi_y = kDefaultPrinterDpi;
  bool takes_images = true;
  PageSize page;
};

// The printer chosen by RASTELLE_PRINTER: "pdf:PATH" names a PDF file (no print system needed),
// anything else a CUPS destination, which must exist. Kind kNone when the variable is unset or
// empty; false with the reason in `why` when it names no usable printer.
bool printer_from_environment(PrinterChoice& choice, std::string& why);

// The default printer, fetched without asking anyone: RASTELLE_PRINTER when it is set, else the
// print system's default destination. False with the reason in `why` when there is none.
bool default_printer(PrinterChoice& choice, std::string& why);

// The destinations the print system knows, its default first; empty when there is none or the
// print system cannot be reached.
struct DestinationName {
  std::string name;
  std::string description;  // the queue's description ("printer-info"), may be empty
};
std::vector<DestinationName> list_destinations();

// A CUPS destination with its options; false when it does not exist.
bool cups_destination(const std::string& name, PrinterChoice& choice);

// What the destination can do (defaults where it does not say).
PrinterTraits printer_traits(const PrinterChoice& choice);

// Sends a PDF document as a one-document job named "Rastelle" to a CUPS destination. False
// with the print system's message in `error` when the job could not be made or sent.
bool send_print_job(const PrinterChoice& choice, const std::string& pdf, std::string& error);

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
