// The answer of a dialog shown in the page: the page writes it into this record when the user
// has answered, and the thread that asked waits for it (running its window's modal pump when it
// is a window thread, so that the window goes on repainting).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rastelle::desktop::web {

struct PageAnswer {
  std::atomic<std::int32_t> done{0};  // set to 1 (and notified) once answered
  std::int32_t value = -1;            // the button or entry chosen; -1 for none
  char* text = nullptr;               // the answer's text, malloc'ed by the page, or null
  std::int32_t text_length = 0;
};

// The offsets the page writes to (library_rastelle_dialogs.js, `AnswerLayout`).
static_assert(offsetof(PageAnswer, done) == 0 && offsetof(PageAnswer, value) == 4 &&
              offsetof(PageAnswer, text) == 8 && offsetof(PageAnswer, text_length) == 12);

struct Answer {
  int value = -1;
  std::optional<std::string> text;
};

// Waits until the dialog `id` has been answered. A window thread's dialog gives up when its
// window is being taken down: the dialog is withdrawn and the answer is -1.
Answer await_answer(PageAnswer& answer, int id);

}  // namespace rastelle::desktop::web
