// The print system of the Linux rows: CUPS destinations, what they can do, and print jobs (the
// rows' entries of services.h; printers.h says what each does). Each question is a bounded
// request (print_system.h).
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/printers.h"

namespace rastelle::desktop::cups {

PrinterLookup default_printer(PrinterChoice& choice, std::string& why);
PrinterLookup list_destinations(std::vector<DestinationName>& names, std::string& why);
PrinterLookup cups_destination(const std::string& name, PrinterChoice& choice, std::string& why);
// A CUPS destination's traits (the fronts answer for PDF files).
PrinterLookup printer_traits(const PrinterChoice& choice, PrinterTraits& traits, std::string& why);
PrinterLookup send_print_job(const PrinterChoice& choice, const std::string& pdf, std::string& why);

}  // namespace rastelle::desktop::cups
