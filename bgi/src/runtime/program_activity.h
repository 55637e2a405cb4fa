// What the program's threads are doing, as far as the playback of RASTELLE_INPUT needs to know
// before a snapshot: whether they have taken the input played in so far and are waiting again.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/window_data.h"

namespace rastelle {

// Batches of played-in events that window threads have handled (keys queued, clicks recorded).
extern std::atomic<std::uint64_t> input_deliveries;
// The value of input_deliveries when a program thread last began to wait (getch on an empty
// queue, delay).
extern std::atomic<std::uint64_t> idle_since_delivery;
// Program threads now waiting in getch or delay.
extern std::atomic<int> program_threads_waiting;

// Counts a handled batch; on the window thread, after handling it.
void note_input_delivered(WindowData& window);

// Brackets a wait of a program thread in getch (called under the window's input_mutex, with
// its queue empty) or delay.
class ProgramWait {
 public:
  ProgramWait();
  ~ProgramWait();
  ProgramWait(const ProgramWait&) = delete;
  ProgramWait& operator=(const ProgramWait&) = delete;
};

}  // namespace rastelle
