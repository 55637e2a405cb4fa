#include "platform/desktop/web/page_answer.h"

#include <emscripten/threading.h>

#include <cstdlib>

#include "platform/desktop/modal_pump.h"
#include "platform/desktop/web/page_desktop_calls.h"
#include "platform/display/cooperative.h"

namespace rastelle::desktop::web {
namespace {

// How long a thread without a window to serve sleeps between looks at the answer (the page
// wakes it as it answers).
constexpr double kPlainWaitMs = 1000;

}  // namespace

Answer await_answer(PageAnswer& answer, int id) {
  while (answer.done.load(std::memory_order_acquire) == 0) {
    if (display::kCooperative && modal_pump() == nullptr) {
      display::cooperative_pause(kModalPumpPeriodMs);  // the page answers while it runs
    } else if (modal_pump() != nullptr) {
      // A window thread: its window repaints meanwhile.
      if (wait_readable_pumping(-1, kModalPumpPeriodMs) == PumpWait::kAbandon) {
        rastelle_page_withdraw_dialog(id);  // answers -1 at once when still open
        break;
      }
    } else {
      emscripten_futex_wait(&answer.done, 0, kPlainWaitMs);
    }
  }
  while (answer.done.load(std::memory_order_acquire) == 0)
    emscripten_futex_wait(&answer.done, 0, kPlainWaitMs);
  Answer result;
  result.value = answer.value;
  if (answer.text != nullptr) {
    result.text = std::string(answer.text, static_cast<std::size_t>(answer.text_length));
    std::free(answer.text);
    answer.text = nullptr;
  }
  return result;
}

}  // namespace rastelle::desktop::web
