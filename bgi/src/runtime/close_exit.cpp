// The close button's end of the program: exit(0) on the program's own thread at its next
// library call, or _exit(0) from a window thread when that call does not come in time.
#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "runtime/cooperative_wait.h"
#include "runtime/exit_files.h"
#include "runtime/program_end.h"
#include "runtime/window_host.h"
#include "runtime/window_procedure.h"
#include "runtime/window_table.h"

namespace rastelle {

std::atomic<bool> program_end_requested{false};

namespace {

using Clock = std::chrono::steady_clock;

// Who ends the program: nobody yet, a program thread through exit(), or a window thread
// through _exit() after the grace period.
enum EndClaim : int { kUnclaimed, kByProgramThread, kByWindowThread };
std::atomic<int> end_claim{kUnclaimed};
std::atomic<Clock::rep> grace_end{0};
std::atomic<pthread_t> exiting_thread{};
thread_local bool library_thread = false;

// What delay sleeps on, so that a request wakes it. Never destroyed: window threads may use it
// while the exit handlers run.
struct Sleepers {
  std::mutex mutex;
  std::condition_variable wake;
};
Sleepers& sleepers() {
  static Sleepers* const s = new Sleepers;
  return *s;
}

}  // namespace

void request_program_end() {
  if (program_end_requested.load()) return;
  grace_end.store((Clock::now() + kProgramEndGrace).time_since_epoch().count());
  {
    std::lock_guard lock(sleepers().mutex);
    program_end_requested.store(true);
  }
  sleepers().wake.notify_all();
  // Each window thread wakes the getch calls that wait on its own window.
  for (const std::shared_ptr<WindowHost>& host : host_registry().all())
    wake_window_thread(*host);
}

void end_program_now() {
  if (library_thread) return;
  const int claim = end_claim.load();
  if (claim == kByProgramThread && pthread_equal(exiting_thread.load(), pthread_self()))
    return;  // an exit handler of this thread calling the library: it goes on
  int expected = kUnclaimed;
  if (end_claim.compare_exchange_strong(expected, kByProgramThread)) {
    exiting_thread.store(pthread_self());
    std::exit(0);
  }
  // Another thread is ending the program; this one takes no further part.
  for (;;)
    pause();
}

void mark_library_thread() {
  library_thread = true;
}

int program_end_grace_left_ms() {
  if (!program_end_requested.load(std::memory_order_relaxed) || end_claim.load() != kUnclaimed)
    return -1;
  const auto left = Clock::time_point(Clock::duration(grace_end.load())) - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1);
}

bool claim_program_end_after_grace() {
  if (program_end_grace_left_ms() != 0) return false;
  int expected = kUnclaimed;
  return end_claim.compare_exchange_strong(expected, kByWindowThread);
}

void sleep_unless_ending(int ms) {
  std::unique_lock lock(sleepers().mutex);
  wait_until_true_for(sleepers().wake, lock, std::chrono::milliseconds(ms),
                      [] { return program_end_requested.load(); });
}

void sleep_serving_windows(int ms) {
  if constexpr (display::kCooperative)
    display::cooperative_pause(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void exit_from_close_button(WindowHost&) {
  // The program's threads made no library call in time (a long computation): exit() here
  // would run exit handlers and static destructors under whatever they are doing. Write what
  // the user asked to be written, flush the standard streams, and end here.
  write_exit_files();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace rastelle
