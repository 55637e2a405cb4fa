/*
 * Runs the command noted in host.menu_command and keeps its window painted while a dialog of that
 * command waits. The pump set up here carries the wake-up, the display's descriptor and a
 * callback, which handles pending display events and repaints.
 */
#include "runtime/window_modal.h"

#include <utility>

#include "platform/desktop/modal_pump.h"
#include "runtime/lost_display.h"
#include "runtime/repaint.h"
#include "runtime/window_host.h"
#include "runtime/window_procedure.h"

namespace rastelle {
namespace {

struct ModalContext {
  WindowHost* host;
  WindowData* window;
  WindowThreadState* ts;
};

// The window's pending work while the dialog waits; false once the window is being taken down.
// Its wake-up was used up by the dialog's wait.
bool pump_under_dialog(void* context) {
  ModalContext& c = *static_cast<ModalContext*>(context);
  WindowHost& host = *c.host;
  WindowThreadState& ts = *c.ts;
  display::Event event;
  while (!ts.display_lost && host.backend->next_event(host.backend_window, event)) {
    if (event.type == display::EventType::kLost) {
      // Ends this loop and, being kept in the thread's state, stops later calls from reading the
      // display.
      ts.display_lost = true;
      end_program_for_lost_display(host);
    }
    if (event.type == display::EventType::kExpose ||
        event.type == display::EventType::kFrameExtents)
      handle_event(host, *c.window, ts.clicks, event);
  }
  repaint_and_flush(host, *c.window, ts);
  return !host.messages.destroy_requested();
}

}  // namespace

void run_menu_command_on_thread(WindowHost& host, WindowData& window, WindowThreadState& ts) {
  // Cleared before the command runs, so it is run once.
  const MenuCommand command = std::exchange(host.menu_command, MenuCommand::kNone);
  ModalContext context{&host, &window, &ts};
  desktop::ModalPump pump;
  pump.wake = &host.messages.thread_wake();
  pump.display_fd = ts.display_lost ? -1 : host.backend->connection_fd(host.backend_window);
  pump.run = pump_under_dialog;
  pump.context = &context;
  // Declared last and so destroyed first, while the pump and context it refers to still exist.
  desktop::ModalPumpScope scope(&pump);
  run_menu_command(host, command);
}

}  // namespace rastelle
