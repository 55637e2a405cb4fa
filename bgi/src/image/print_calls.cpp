// printimage, and the window menu's commands.
#include <graphics.h>

#include <new>
#include <string>

#include "image/menu_commands.h"
#include "image/print_job.h"
#include "image/window_capture.h"
#include "platform/desktop/fault_report.h"
#include "runtime/window_host.h"

namespace rastelle {
namespace image {

// Prints a rectangle of a window's page. The printer is chosen first, with no lock held (the
// dialog may stay open as long as the user likes); the capture is taken under the window's
// drawing lock, which is let go before the page is made and the job sent, so a slow printer
// holds up no drawing call.
void print_window(const char* title, double width, double left_margin, double top_margin, int left,
                  int top, int right, int bottom, bool active, WindowHandle handle,
                  CaptureOrigin origin) {
  WindowData* record = window_record(handle, "printimage");
  if (record == nullptr) return;
  const bool on_screen = record->window_handle->backend->has_screen;
  desktop::PrinterChoice choice;
  if (!choose_print_destination(choice, on_screen)) return;
  // The window may have gone while the dialog was open.
  record = window_record(handle, "printimage");
  if (record == nullptr) return;
  const std::string heading = title != nullptr ? std::string(title) : record->caption;
  const auto capture = capture_window(*record, left, top, right, bottom, active, origin);
  if (!capture) {
    desktop::report_fault("printimage", "the window's picture could not be taken");
    return;
  }
  print_capture(choice, heading, width, left_margin, top_margin, *capture);
}

// The menu works on what the window shows: the visual page from the window's top-left corner
// whatever viewport the program has set, exactly client_width x client_height pixels (the
// explicit calls' rule would take one column and one row more).
void carry_out_menu_command(WindowHost& host, MenuCommand command) {
  WindowData* record = host.data.load();
  if (record == nullptr) return;
  const int right = record->client_width - 1, bottom = record->client_height - 1;
  if (command == MenuCommand::kSaveImage) {
    image::write_window_image(nullptr, 0, 0, right, bottom, false, &host,
                              image::CaptureOrigin::kWindow);
    return;
  }
  const double width = menu_print_width(command);
  if (width <= 0) return;
  try {
    image::print_window(nullptr, width, 0.75, 0.75, 0, 0, right, bottom, false, &host,
                        image::CaptureOrigin::kWindow);
  } catch (const std::bad_alloc&) {
    desktop::report_fault("printimage", "out of memory");
  }
}

}  // namespace image
}  // namespace rastelle

void printimage(const char* title, double width, double left_margin, double top_margin, int left,
                int top, int right, int bottom, bool active, HWND window) {
  try {
    rastelle::image::print_window(title, width, left_margin, top_margin, left, top, right, bottom,
                                  active, reinterpret_cast<rastelle::WindowHandle>(window),
                                  rastelle::image::CaptureOrigin::kViewport);
  } catch (const std::bad_alloc&) {
    rastelle::desktop::report_fault("printimage", "out of memory");
  }
}
