#include "runtime/window_procedure.h"

#include <chrono>

#include "runtime/key_queue.h"
#include "runtime/key_state.h"
#include "runtime/key_translation.h"
#include "runtime/program_end.h"
#include "runtime/recording/window_recording.h"
#include "runtime/system_metrics.h"

namespace rastelle {

namespace {

// Brings the popup up to date with the menu's state: shown, moved on to another selection, or
// taken away. Without a screen there is nothing to show.
void update_menu_popup(WindowHost& host, const MenuState& before) {
  const MenuState& now = host.menu;
  if (!host.backend->has_screen || host.backend_window == nullptr) return;
  if (!now.open) {
    if (before.open) host.backend->show_menu(host.backend_window, nullptr, 0, 0);
    return;
  }
  if (before.open && before.selected == now.selected && before.x == now.x && before.y == now.y)
    return;
  const raster::Surface picture = render_menu(now.selected);
  host.backend->show_menu(host.backend_window, &picture, now.x, now.y);
}

}  // namespace

void handle_event(WindowHost& host, WindowData& window, ClickTracker& clicks,
                  const display::Event& event) {
  using display::EventType;
  // The keys and buttons held are the keyboard's and the mouse's, whatever takes the event.
  note_key_state(window, event);
  // The window menu sees every event first; what it takes goes nowhere else.
  const MenuState before = host.menu;
  MenuCommand command = MenuCommand::kNone;
  const bool taken = menu_takes_event(host.menu, event, command);
  update_menu_popup(host, before);
  if (command != MenuCommand::kNone) host.menu_command = command;
  if (taken) return;
  switch (event.type) {
    case EventType::kExpose:
      // Only damage: the repaint copies from the page that is visual when it happens.
      report_damage(window, event.rect);
      break;
    case EventType::kKey:
      queue_key(window, translate_key(event));
      break;
    case EventType::kKeyRelease:
    case EventType::kFocusOut:
      break;  // held keys only (above)
    case EventType::kButtonPress: {
      const int kind =
          clicks.press_kind(event.button, event.x, event.y, std::chrono::steady_clock::now());
      if (kind >= 0) record_mouse(window, kind, event.x, event.y);
      break;
    }
    case EventType::kButtonRelease:
      if (const int kind = release_kind(event.button); kind >= 0)
        record_mouse(window, kind, event.x, event.y);
      break;
    case EventType::kMotion:
      record_mouse(window, kMouseMove, event.x, event.y);
      break;
    case EventType::kWheel:
      // The wheel is reported where the pointer is on the screen.
      record_mouse(window, kWheel, event.root_x, event.root_y);
      break;
    case EventType::kClose:
      if (window.close_exits.load()) request_program_end();
      break;
    case EventType::kLost:
      break;  // the window thread stops listening to the display
    case EventType::kMenuRequest:
      break;  // the menu took it unless it was open already
    case EventType::kRecordRequest:
      record_on_request(host, event.button != 0);
      break;
    case EventType::kFrameExtents:
      // A captioned window's frame: caption = top - bottom, frame = left and bottom widths.
      if (event.rect.top >= event.rect.bottom)
        set_frame_metrics(event.rect.top - event.rect.bottom, event.rect.left, event.rect.bottom);
      break;
  }
}

}  // namespace rastelle
