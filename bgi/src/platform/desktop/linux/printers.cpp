// The print system of the Linux rows: CUPS, asked through bounded requests (print_system.h).
#include "platform/desktop/linux/cups_printers.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/desktop/linux/print_system.h"
#include "platform/desktop/locale_paper.h"

namespace rastelle::desktop::cups {
namespace {

// Serves both as the job's title and as the name of its one document.
constexpr const char* kDocumentName = "Rastelle";
// The job's data goes out in pieces, each telling the waiting thread that the job is moving.
constexpr std::size_t kJobPieceBytes = std::size_t{64} << 10;

// What a request found, carried back from its thread.
template <class T>
struct Looked {
  // Starts as not found, so a request that returns early needs to set only `why`.
  PrinterLookup lookup = PrinterLookup::kNotFound;
  T value{};
  std::string why;
};

// Asks the print system; `out` is set when the request found what it looked for.
template <class T>
PrinterLookup ask(std::function<Looked<T>(const PrintServerLink&)> work, T& out, std::string& why) {
  // The request fills `looked` rather than `out`, so the caller's value stays as it was unless
  // something was found.
  Looked<T> looked;
  std::string detail;
  const PrintAnswer answer = ask_print_system<Looked<T>>(std::move(work), looked, detail);
  switch (answer) {
    case PrintAnswer::kAnswered:
      if (looked.lookup == PrinterLookup::kFound) out = std::move(looked.value);
      // Replaced on success too: the requests here leave their `why` empty when they find
      // something, so an old message is cleared.
      why = std::move(looked.why);
      return looked.lookup;
    case PrintAnswer::kNoAnswer:
      why = print_answer_text(answer, detail);
      return PrinterLookup::kNoAnswer;
    // No print system counts as not found, not as no answer; choose_printer then goes on to its
    // dialog without a report.
    case PrintAnswer::kUnavailable:
      why = print_answer_text(answer, detail);
      return PrinterLookup::kNotFound;
    // Neither `out` nor `why` is touched here, so a caller must not show `why` after kGivenUp.
    case PrintAnswer::kGivenUp:
      break;
  }
  return PrinterLookup::kGivenUp;
}

// Owns the array that cupsGetDests2 allocates. `count` must be the number it returned, since
// cupsFreeDests walks that many entries.
struct DestList {
  const CupsLibrary& cups;
  cups_dest_t* dests = nullptr;
  int count = 0;
  ~DestList() { cups.cupsFreeDests(count, dests); }
};

// One destination, freed with it.
struct OneDest {
  const CupsLibrary& cups;
  cups_dest_t* dest = nullptr;
  ~OneDest() {
    if (dest != nullptr) cups.cupsFreeDests(1, dest);
  }
};

// Declare it after the OneDest whose details it holds: destruction runs in reverse, so the details
// go before the destination.
struct DestInfo {
  const CupsLibrary& cups;
  cups_dinfo_t* info = nullptr;
  ~DestInfo() {
    if (info != nullptr) cups.cupsFreeDestInfo(info);
  }
};

// Joins queue and instance as CUPS writes them: queue "Office" with instance "draft" gives
// "Office/draft", which named_dest splits again.
std::string dest_name(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance != nullptr) name += std::string("/") + dest.instance;
  return name;
}

// Copies the name and options into the choice, because the callers free the destination as soon as
// their request returns.
PrinterChoice choice_of(const cups_dest_t& dest) {
  PrinterChoice choice{PrinterChoice::Kind::kCups, dest_name(dest), {}};
  for (int i = 0; i < dest.num_options; ++i)
    choice.options.emplace_back(dest.options[i].name, dest.options[i].value);
  return choice;
}

// The destination by its "name" or "name/instance" (null: the default one); null when it does
// not exist.
cups_dest_t* named_dest(const PrintServerLink& link, const std::string* name) {
  if (name == nullptr) return link.cups.cupsGetNamedDest(link.http, nullptr, nullptr);
  // Without a slash the whole name is the queue and the instance stays empty. "Office/" gives the
  // same result, as an empty instance is passed on as null.
  const std::size_t slash = name->find('/');
  const std::string queue = name->substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : name->substr(slash + 1);
  // Names such as "" and "/draft" have no queue and are answered as not existing, without asking
  // the server.
  if (queue.empty()) return nullptr;
  return link.cups.cupsGetNamedDest(link.http, queue.c_str(),
                                    instance.empty() ? nullptr : instance.c_str());
}

// Tells whether a document format suggests a printer that can print pictures. Octet-stream is
// included because in IPP it leaves the printer to detect the format itself; a queue with
// text/plain alone fails.
bool image_format(std::string_view format) {
  return format == "application/pdf" || format == "application/postscript" ||
         format == "application/octet-stream" || format.starts_with("image/") ||
         format.starts_with("application/vnd.cups-");
}

// Paper sizes and margins come in hundredths of millimetres. Sizes up to 10 m are believed,
// margins that leave some of the sheet.
constexpr int kMostPaperHundredthsMm = 1000000;
// An inch is 2540 hundredths of a millimetre and 72 points, so A4's width of 21000 becomes 595.28.
double points(int hundredths_mm) {
  return hundredths_mm / 2540.0 * 72.0;
}
// Writes `page` only on success, so a caller can try one source of sizes after another.
bool make_page(int width, int length, int left, int right, int top, int bottom, PageSize& page) {
  if (width <= 0 || length <= 0 || width > kMostPaperHundredthsMm ||
      length > kMostPaperHundredthsMm)
    return false;
  // Each margin must be under half its side, so two opposite ones cannot use up the sheet. On a
  // width of 21000 a margin of 423 is kept, while 10500 or a negative one becomes 0.
  const auto margin = [](int v, int side) { return v > 0 && v < side / 2 ? v : 0; };
  // PageSize takes its margins as left, top, right, bottom, unlike this function's own parameters.
  page = PageSize{points(width),
                  points(length),
                  points(margin(left, width)),
                  points(margin(top, length)),
                  points(margin(right, width)),
                  points(margin(bottom, length))};
  return true;
}

// A paper named by a PWG keyword ("iso_a4_210x297mm") or a PPD name ("A4"): with the margins
// that the printer gives it, else the whole sheet.
bool page_of_media_name(const PrintServerLink& link, cups_dest_t* dest, cups_dinfo_t* info,
                        const char* name, PageSize& page) {
  const CupsLibrary& cups = link.cups;
  cups_size_t size{};
  if (cups.cupsGetDestMediaByName(link.http, dest, info, name, CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
      make_page(size.width, size.length, size.left, size.right, size.top, size.bottom, page))
    return true;
  // The printer does not know the name or gave an unusable size, so the CUPS library's own tables
  // are searched, PWG names before PPD names.
  pwg_media_t* media = cups.pwgMediaForPWG(name);
  if (media == nullptr) media = cups.pwgMediaForPPD(name);
  return media != nullptr && make_page(media->width, media->length, 0, 0, 0, 0, page);
}

// The queue's media-col-default: {media-size={x-dimension y-dimension} media-*-margin}.
bool page_of_media_col(const CupsLibrary& cups, ipp_attribute_t* attribute, PageSize& page) {
  ipp_t* col = cups.ippGetCollection(attribute, 0);
  if (col == nullptr) return false;
  ipp_t* size =
      cups.ippGetCollection(cups.ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION), 0);
  if (size == nullptr) return false;
  // CUPS reads a missing attribute as 0. An absent margin therefore means none, and an absent
  // dimension makes make_page refuse the size.
  const auto integer = [&](ipp_t* in, const char* name) {
    return cups.ippGetInteger(cups.ippFindAttribute(in, name, IPP_TAG_INTEGER), 0);
  };
  return make_page(integer(size, "x-dimension"), integer(size, "y-dimension"),
                   integer(col, "media-left-margin"), integer(col, "media-right-margin"),
                   integer(col, "media-top-margin"), integer(col, "media-bottom-margin"), page);
}

// Tries the sources in order and takes the first that yields a valid page: the destination's
// options, the default media-col, the default media name, then the locale. An unknown name or a
// bad size just moves on to the next.
PageSize job_paper(const PrintServerLink& link, cups_dest_t* dest, cups_dinfo_t* info) {
  const CupsLibrary& cups = link.cups;
  PageSize page;
  // The destination's own options go with the job, so the paper they name is the job's.
  for (const char* option : {"media", "PageSize"}) {
    const char* name = cups.cupsGetOption(option, dest->num_options, dest->options);
    if (name != nullptr && page_of_media_name(link, dest, info, name, page)) return page;
  }
  // Asked before "media" because the collection carries dimensions and margins itself, with no
  // lookup by name.
  if (ipp_attribute_t* col = cups.cupsFindDestDefault(link.http, dest, info, "media-col");
      col != nullptr && page_of_media_col(cups, col, page))
    return page;
  if (ipp_attribute_t* media = cups.cupsFindDestDefault(link.http, dest, info, "media")) {
    const char* name = cups.ippGetString(media, 0, nullptr);
    if (name != nullptr && page_of_media_name(link, dest, info, name, page)) return page;
  }
  return locale_paper();
}

// What the printer does not report keeps the default of PrinterTraits, except the page, which
// job_paper always supplies.
PrinterTraits traits_of(const PrintServerLink& link, cups_dest_t* dest, cups_dinfo_t* info) {
  const CupsLibrary& cups = link.cups;
  PrinterTraits traits;
  if (ipp_attribute_t* res =
          cups.cupsFindDestDefault(link.http, dest, info, "printer-resolution")) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = cups.ippGetResolution(res, 0, &y, &units);
    // Converted to dots per inch and rounded: 118 per centimetre is 299.72, which becomes 300.
    if (units == IPP_RES_PER_CM) {
      x = static_cast<int>(x * 2.54 + 0.5);
      y = static_cast<int>(y * 2.54 + 0.5);
    }
    // Both directions must be plausible, otherwise neither is taken and the default pair stays
    // together.
    if (x > 0 && y > 0 && x <= 100000 && y <= 100000) {
      traits.dpi_x = x;
      traits.dpi_y = y;
    }
  }
  if (ipp_attribute_t* formats =
          cups.cupsFindDestSupported(link.http, dest, info, "document-format")) {
    bool any_image = false;
    const int n = cups.ippGetCount(formats);
    for (int i = 0; i < n && !any_image; ++i)
      if (const char* f = cups.ippGetString(formats, i, nullptr)) any_image = image_format(f);
    // An empty list says nothing against images, so it counts as taking them; only a list without
    // one suitable format denies it.
    traits.takes_images = n == 0 || any_image;
  }
  traits.page = job_paper(link, dest, info);
  return traits;
}

// Sends the job over the link; the print system's message when it fails.
Looked<bool> send_job(const PrintServerLink& link, const PrinterChoice& choice,
                      const std::string& pdf) {
  const CupsLibrary& cups = link.cups;
  Looked<bool> sent;
  // The choice holds just copied text, so the destination is fetched again by name; it may have
  // been removed since it was chosen.
  OneDest chosen{cups, named_dest(link, &choice.name)};
  if (chosen.dest == nullptr) {
    sent.why = printer_gone(choice.name);
    return sent;
  }
  DestInfo info{cups, cups.cupsCopyDestInfo(link.http, chosen.dest)};
  if (info.info == nullptr) {
    sent.why = cups.cupsLastErrorString();
    return sent;
  }
  // cupsAddOption reallocates this array through the pointer and returns the new count. Both must
  // be carried along to the final cupsFreeOptions.
  cups_option_t* options = nullptr;
  int num_options = 0;
  for (const auto& [name, value] : choice.options)
    num_options = cups.cupsAddOption(name.c_str(), value.c_str(), num_options, &options);
  int job = 0;
  bool done = false;
  if (cups.cupsCreateDestJob(link.http, chosen.dest, info.info, &job, kDocumentName, num_options,
                             options) == IPP_STATUS_OK &&
      job > 0) {
    link.progress();
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means that the
    // server is ready for the data.
    bool written =
        cups.cupsStartDestDocument(link.http, chosen.dest, info.info, job, kDocumentName,
                                   CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    // Stops at the first piece that is refused. A PDF of 150000 bytes goes out as 65536, 65536 and
    // 18928.
    for (std::size_t at = 0; written && at < pdf.size(); at += kJobPieceBytes) {
      const std::size_t piece = std::min(kJobPieceBytes, pdf.size() - at);
      written =
          cups.cupsWriteRequestData(link.http, pdf.data() + at, piece) == HTTP_STATUS_CONTINUE;
      link.progress();
    }
    // The job counts as sent only once the server has accepted the finished document; after a
    // failed write this step is skipped.
    done =
        written && cups.cupsFinishDestDocument(link.http, chosen.dest, info.info) == IPP_STATUS_OK;
    // The job already exists on the server, so an incomplete one is cancelled rather than left in
    // the queue.
    if (!done) cups.cupsCancelDestJob(link.http, chosen.dest, job);
  }
  if (!done) sent.why = cups.cupsLastErrorString();
  cups.cupsFreeOptions(num_options, options);
  // kNotFound stands for any failure to send, which lets `ask` hand on `why` like that of a failed
  // lookup.
  sent.lookup = done ? PrinterLookup::kFound : PrinterLookup::kNotFound;
  sent.value = done;
  return sent;
}

}  // namespace

PrinterLookup default_printer(PrinterChoice& choice, std::string& why) {
  const PrinterLookup found = ask<PrinterChoice>(
      [](const PrintServerLink& link) {
        Looked<PrinterChoice> looked;
        OneDest dest{link.cups, named_dest(link, nullptr)};
        if (dest.dest == nullptr) {
          looked.why = link.cups.cupsLastErrorString();
          return looked;
        }
        looked.lookup = PrinterLookup::kFound;
        looked.value = choice_of(*dest.dest);
        return looked;
      },
      choice, why);
  // Only this outcome gets the advice. After no answer the message from `ask` stands as it is.
  if (found == PrinterLookup::kNotFound)
    why = "no default printer (" + why + "); set RASTELLE_PRINTER to a printer or to pdf:PATH";
  return found;
}

// The list is cleared first, so it is empty after any outcome but kFound.
PrinterLookup list_destinations(std::vector<DestinationName>& names, std::string& why) {
  names.clear();
  return ask<std::vector<DestinationName>>(
      [](const PrintServerLink& link) {
        Looked<std::vector<DestinationName>> looked;
        DestList list{link.cups};
        list.count = link.cups.cupsGetDests2(link.http, &list.dests);
        // Having no destinations is still a found, empty list.
        looked.lookup = PrinterLookup::kFound;
        for (int i = 0; i < list.count; ++i) {
          const cups_dest_t& d = list.dests[i];
          DestinationName entry{dest_name(d), "", d.is_default != 0};
          if (const char* info = link.cups.cupsGetOption("printer-info", d.num_options, d.options))
            entry.description = info;
          // The default goes to the front and the others keep their order: A, B (default), C
          // becomes B, A, C. print_dialog_model looks for the default only at index 0.
          if (d.is_default)
            looked.value.insert(looked.value.begin(), std::move(entry));
          else
            looked.value.push_back(std::move(entry));
        }
        return looked;
      },
      names, why);
}

PrinterLookup cups_destination(const std::string& name, PrinterChoice& choice, std::string& why) {
  // The name is captured by value, as the request may still be running after this call has
  // returned.
  return ask<PrinterChoice>(
      [name](const PrintServerLink& link) {
        Looked<PrinterChoice> looked;
        OneDest dest{link.cups, named_dest(link, &name)};
        if (dest.dest == nullptr) {
          looked.why = printer_gone(name);
          return looked;
        }
        looked.lookup = PrinterLookup::kFound;
        looked.value = choice_of(*dest.dest);
        return looked;
      },
      choice, why);
}

PrinterLookup printer_traits(const PrinterChoice& choice, PrinterTraits& traits, std::string& why) {
  return ask<PrinterTraits>(
      [name = choice.name](const PrintServerLink& link) {
        Looked<PrinterTraits> looked;
        OneDest dest{link.cups, named_dest(link, &name)};
        if (dest.dest == nullptr) {
          looked.why = printer_gone(name);
          return looked;
        }
        DestInfo info{link.cups, link.cups.cupsCopyDestInfo(link.http, dest.dest)};
        // Set before the details are checked: a destination that exists but gives no details is
        // still found, with the locale's paper and default traits.
        looked.lookup = PrinterLookup::kFound;
        if (info.info == nullptr) {
          looked.value.page = locale_paper();
          return looked;
        }
        looked.value = traits_of(link, dest.dest, info.info);
        return looked;
      },
      traits, why);
}

PrinterLookup send_print_job(const PrinterChoice& choice, const std::string& pdf,
                             std::string& why) {
  // The request owns its copy of the job: it may outlive the wait for it.
  bool sent = false;
  // The shared pointer lets copies of the request share one copy of the PDF. `sent` only satisfies
  // `ask`; the result is in the returned lookup.
  return ask<bool>([choice, job = std::make_shared<const std::string>(pdf)](
                       const PrintServerLink& link) { return send_job(link, choice, *job); },
                   sent, why);
}

}  // namespace rastelle::desktop::cups
