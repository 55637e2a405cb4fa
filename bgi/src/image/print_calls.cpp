// printimage, and the window menu's commands.
#include <graphics.h>

#include <new>
#include <string>

#include "image/menu_commands.h"
#include "image/print_job.h"
#include "image/window_capture.h"
#include "platform/desktop/fault_report.h"
#include "runtime/window_host.h"
#include "runtime/window_menu.h"

namespace rastelle {
namespace {

// Prints a rectangle of a window's page. The printer is chosen first, with no lock held (the
// dialog may stay open as long as the user likes); the capture is taken under the window's
// drawing lock, which is let go before the page is made and the job sent, so a slow printer
// holds up no drawing call.
void print_window(const char* title, double width, double left_margin, double top_margin, int left,
                  int top, int right, int bottom, bool active, WindowHandle handle) {
  WindowData* record = window_record(handle);
  if (record == nullptr) return;
  const bool on_screen = record->window_handle->backend->has_screen;
  desktop::PrinterChoice choice;
  if (!image::choose_print_destination(choice, on_screen)) return;
  // The window may have gone while the dialog was open.
  record = window_record(handle);
  if (record == nullptr) return;
  const std::string heading = title != nullptr ? std::string(title) : record->caption;
  const auto capture = image::capture_window(*record, left, top, right, bottom, active);
  if (!capture) {
    desktop::report_fault("printimage", "the window's picture could not be taken");
    return;
  }
  image::print_capture(choice, heading, width, left_margin, top_margin, *capture);
}

}  // namespace

// The menu works on what the window shows: the visual page, exactly client_width x
// client_height pixels (the explicit calls' rule would take one column and one row more).
void image::carry_out_menu_command(WindowHost& host, MenuCommand command) {
  WindowData* record = host.data.load();
  if (record == nullptr) return;
  const int right = record->client_width - 1, bottom = record->client_height - 1;
  HWND window = reinterpret_cast<HWND>(&host);
  if (command == MenuCommand::kSaveImage) {
    writeimagefile(nullptr, 0, 0, right, bottom, false, window);
    return;
  }
  const double width = menu_print_width(command);
  if (width > 0) printimage(nullptr, width, 0.75, 0.75, 0, 0, right, bottom, false, window);
}

}  // namespace rastelle

void printimage(const char* title, double width, double left_margin, double top_margin, int left,
                int top, int right, int bottom, bool active, HWND window) {
  try {
    rastelle::print_window(title, width, left_margin, top_margin, left, top, right, bottom, active,
                           reinterpret_cast<rastelle::WindowHandle>(window));
  } catch (const std::bad_alloc&) {
    rastelle::desktop::report_fault("printimage", "out of memory");
  }
}
