#include "runtime/window_procedure.h"

#include <chrono>

#include "runtime/key_queue.h"
#include "runtime/key_translation.h"
#include "runtime/program_end.h"
#include "runtime/system_metrics.h"

namespace rastelle {

void handle_event(WindowHost& host, WindowData& window, ClickTracker& clicks,
                  const display::Event& event) {
  using display::EventType;
  switch (event.type) {
    case EventType::kExpose:
      // Only damage: the repaint copies from the page that is visual when it happens.
      report_damage(window, event.rect);
      break;
    case EventType::kKey:
      queue_key(window, translate_key(event));
      break;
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
    case EventType::kFrameExtents:
      // A captioned window's frame: caption = top - bottom, frame = left and bottom widths.
      if (event.rect.top >= event.rect.bottom)
        set_frame_metrics(event.rect.top - event.rect.bottom, event.rect.left, event.rect.bottom);
      break;
  }
}

}  // namespace rastelle
