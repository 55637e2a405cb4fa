// What the Linux rows of the desktop services (x11, headless) share: the Linux system's print
// system (CUPS), printed page (cairo), font files (fontconfig) and sound output (PulseAudio). A
// row adds its name and its dialogs.
#pragma once

#include "platform/desktop/linux/cairo_page.h"
#include "platform/desktop/linux/cups_printers.h"
#include "platform/desktop/linux/fontconfig_faces.h"
#include "platform/desktop/linux/pulse_sound_output.h"
#include "platform/desktop/services.h"

namespace rastelle::desktop {

// A Linux row's own entries; a dialog left null is one the row does not show.
struct LinuxRowEntries {
  const char* name = nullptr;
  decltype(DesktopServices::choose_file) choose_file = nullptr;
  decltype(DesktopServices::print_dialog) print_dialog = nullptr;
  decltype(DesktopServices::message_box) message_box = nullptr;
};

// The row of a Linux platform: its own entries, and the Linux system's services.
constexpr DesktopServices linux_services_row(const LinuxRowEntries& own) {
  return {
      .name = own.name,
      .choose_file = own.choose_file,
      .print_dialog = own.print_dialog,
      .message_box = own.message_box,
      .default_printer = cups::default_printer,
      .list_destinations = cups::list_destinations,
      .find_destination = cups::cups_destination,
      .printer_traits = cups::printer_traits,
      .send_print_job = cups::send_print_job,
      .render_print_page = cairo::render_print_page,
      .print_laid_out_page = nullptr,  // the page is rendered here and sent as a job
      .prepare_fonts = fontconfig::prepare_fonts,
      .find_face = fontconfig::find_face,
      .sound_output = &kPulseSoundOutput,
      .offer_file = nullptr,  // files are written where the user finds them
  };
}

}  // namespace rastelle::desktop
