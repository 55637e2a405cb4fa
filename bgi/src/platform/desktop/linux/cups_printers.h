// The print system of the Linux rows: CUPS destinations, what they can do, and print jobs (the
// rows' entries of services.h, which says what each does).
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/printers.h"

namespace rastelle::desktop::cups {

bool default_printer(PrinterChoice& choice, std::string& why);
std::vector<DestinationName> list_destinations();
bool cups_destination(const std::string& name, PrinterChoice& choice);
PrinterTraits printer_traits(const PrinterChoice& choice);
bool send_print_job(const PrinterChoice& choice, const std::string& pdf, std::string& error);

}  // namespace rastelle::desktop::cups
