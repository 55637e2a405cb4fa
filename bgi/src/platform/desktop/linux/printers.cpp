#include "platform/desktop/linux/cups_printers.h"

#include <cups/cups.h>

#include <cstring>
#include <memory>

namespace rastelle::desktop::cups {
namespace {

constexpr std::string_view kDocumentName = "Rastelle";

struct DestList {
  cups_dest_t* dests = nullptr;
  int count = 0;
  ~DestList() { cupsFreeDests(count, dests); }
};

struct DestInfo {
  cups_dinfo_t* info = nullptr;
  ~DestInfo() {
    if (info != nullptr) cupsFreeDestInfo(info);
  }
};

void copy_options(const cups_dest_t& dest, PrinterChoice& choice) {
  choice.options.clear();
  for (int i = 0; i < dest.num_options; ++i)
    choice.options.emplace_back(dest.options[i].name, dest.options[i].value);
}

std::string dest_name(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance != nullptr) name += std::string("/") + dest.instance;
  return name;
}

// The destination by its "name" or "name/instance"; null when it does not exist.
cups_dest_t* named_dest(const std::string& name) {
  const std::size_t slash = name.find('/');
  const std::string queue = name.substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  if (queue.empty()) return nullptr;
  return cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                          instance.empty() ? nullptr : instance.c_str());
}

// A destination rebuilt from a choice, options included.
struct ChosenDest {
  cups_dest_t* dest = nullptr;
  ~ChosenDest() {
    if (dest != nullptr) cupsFreeDests(1, dest);
  }
};

bool image_format(std::string_view format) {
  return format == "application/pdf" || format == "application/postscript" ||
         format == "application/octet-stream" || format.starts_with("image/") ||
         format.starts_with("application/vnd.cups-");
}

}  // namespace

bool default_printer(PrinterChoice& choice, std::string& why) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) {
    why = "no default printer (CUPS: " + std::string(cupsLastErrorString()) +
          "); set RASTELLE_PRINTER to a printer or to pdf:PATH";
    return false;
  }
  choice.kind = PrinterChoice::Kind::kCups;
  choice.name = dest_name(*dest);
  copy_options(*dest, choice);
  cupsFreeDests(1, dest);
  return true;
}

std::vector<DestinationName> list_destinations() {
  DestList list;
  list.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list.dests);
  std::vector<DestinationName> names;
  for (int i = 0; i < list.count; ++i) {
    const cups_dest_t& d = list.dests[i];
    DestinationName entry{dest_name(d), ""};
    if (const char* info = cupsGetOption("printer-info", d.num_options, d.options))
      entry.description = info;
    if (d.is_default)
      names.insert(names.begin(), std::move(entry));
    else
      names.push_back(std::move(entry));
  }
  return names;
}

bool cups_destination(const std::string& name, PrinterChoice& choice) {
  cups_dest_t* dest = named_dest(name);
  if (dest == nullptr) return false;
  choice.kind = PrinterChoice::Kind::kCups;
  choice.name = dest_name(*dest);
  copy_options(*dest, choice);
  cupsFreeDests(1, dest);
  return true;
}

PrinterTraits printer_traits(const PrinterChoice& choice) {
  PrinterTraits traits;
  if (choice.kind != PrinterChoice::Kind::kCups) return traits;
  ChosenDest chosen{named_dest(choice.name)};
  if (chosen.dest == nullptr) return traits;
  DestInfo info{cupsCopyDestInfo(CUPS_HTTP_DEFAULT, chosen.dest)};
  if (info.info == nullptr) return traits;

  if (ipp_attribute_t* res =
          cupsFindDestDefault(CUPS_HTTP_DEFAULT, chosen.dest, info.info, "printer-resolution")) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = ippGetResolution(res, 0, &y, &units);
    if (units == IPP_RES_PER_CM) {
      x = static_cast<int>(x * 2.54 + 0.5);
      y = static_cast<int>(y * 2.54 + 0.5);
    }
    if (x > 0 && y > 0 && x <= 100000 && y <= 100000) {
      traits.dpi_x = x;
      traits.dpi_y = y;
    }
  }
  if (ipp_attribute_t* formats =
          cupsFindDestSupported(CUPS_HTTP_DEFAULT, chosen.dest, info.info, "document-format")) {
    bool any_image = false;
    const int n = ippGetCount(formats);
    for (int i = 0; i < n && !any_image; ++i)
      if (const char* f = ippGetString(formats, i, nullptr)) any_image = image_format(f);
    traits.takes_images = n == 0 || any_image;
  }
  cups_size_t size{};
  if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, chosen.dest, info.info, 0, &size) &&
      size.width > 0 && size.length > 0) {
    // Hundredths of millimetres to points.
    const auto points = [](int v) { return v / 2540.0 * 72.0; };
    traits.page.width = points(size.width);
    traits.page.height = points(size.length);
    traits.page.origin_x = points(std::max(0, size.left));
    traits.page.origin_y = points(std::max(0, size.top));
  }
  return traits;
}

bool send_print_job(const PrinterChoice& choice, const std::string& pdf, std::string& error) {
  if (choice.kind != PrinterChoice::Kind::kCups) {
    error = "not a print system destination";
    return false;
  }
  ChosenDest chosen{named_dest(choice.name)};
  if (chosen.dest == nullptr) {
    error = "the printer \"" + choice.name + "\" is gone";
    return false;
  }
  DestInfo info{cupsCopyDestInfo(CUPS_HTTP_DEFAULT, chosen.dest)};
  if (info.info == nullptr) {
    error = cupsLastErrorString();
    return false;
  }
  cups_option_t* options = nullptr;
  int num_options = 0;
  for (const auto& [name, value] : choice.options)
    num_options = cupsAddOption(name.c_str(), value.c_str(), num_options, &options);
  const std::string title(kDocumentName);
  int job = 0;
  bool sent = false;
  if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, chosen.dest, info.info, &job, title.c_str(), num_options,
                        options) == IPP_STATUS_OK &&
      job > 0) {
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, chosen.dest, info.info, job, title.c_str(),
                              CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE) {
      sent = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, chosen.dest, info.info) == IPP_STATUS_OK;
    }
    if (!sent) cupsCancelDestJob(CUPS_HTTP_DEFAULT, chosen.dest, job);
  }
  if (!sent) error = cupsLastErrorString();
  cupsFreeOptions(num_options, options);
  return sent;
}

}  // namespace rastelle::desktop::cups
