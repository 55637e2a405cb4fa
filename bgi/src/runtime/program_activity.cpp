#include "runtime/program_activity.h"

#include <mutex>

namespace rastelle {

std::atomic<std::uint64_t> input_deliveries{0};
std::atomic<std::uint64_t> idle_since_delivery{0};
std::atomic<int> program_threads_waiting{0};

void note_input_delivered(WindowData& window) {
  // Under the queue's lock: a getch that found the queue empty before these keys arrived began
  // its wait before this count, so it does not pass for having seen them.
  std::lock_guard lock(window.input_mutex);
  input_deliveries.fetch_add(1);
}

ProgramWait::ProgramWait() {
  idle_since_delivery.store(input_deliveries.load());
  program_threads_waiting.fetch_add(1);
}

ProgramWait::~ProgramWait() {
  program_threads_waiting.fetch_sub(1);
}

}  // namespace rastelle
