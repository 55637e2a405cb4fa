// Ending the program from the close button of a window opened with close_exits.
//
// The close button asks the program's threads to end the program: the next library call that
// one of them makes (a drawing call, getch, kbhit, delay, the mouse calls: every call that looks
// up the current window) runs exit(0) on that thread, so exit handlers, static destructors and
// stream buffers run with no drawing call of that thread in flight. getch and delay wake for it.
// A program that makes no library call within kProgramEndGrace (busy computing, say) is ended by
// a window thread as before: the snapshots and recordings are written, the standard streams
// flushed, and the process ends with _exit(0).
#pragma once

#include <atomic>
#include <chrono>

namespace rastelle {

inline constexpr std::chrono::milliseconds kProgramEndGrace{1000};

// Set once by the close button; read at the start of library calls.
extern std::atomic<bool> program_end_requested;

// Called by the window thread that saw the close button: records the request and wakes every
// window thread (each wakes the getch calls waiting on its window) and every delay.
void request_program_end();

// The slow half of end_program_if_requested.
void end_program_now();

// At the start of a library call: with an end requested, the first program thread to come runs
// exit(0) here; others wait for the process to end. Window threads (a mouse handler drawing)
// and the thread already running the exit handlers go on.
inline void end_program_if_requested() {
  if (program_end_requested.load(std::memory_order_relaxed)) [[unlikely]]
    end_program_now();
}

// Marks the calling thread as one of the library's own (a window thread, the playback thread):
// its calls never end the program.
void mark_library_thread();

// For window threads: milliseconds until the grace period of a requested end runs out (0 when
// it has), -1 when no end is pending on them.
int program_end_grace_left_ms();

// For window threads, when the grace period has run out and no program thread has begun the
// exit: true once, to the one window thread that is to end the program itself.
bool claim_program_end_after_grace();

// Sleeps for `ms` milliseconds, or until an end is requested.
void sleep_unless_ending(int ms);

}  // namespace rastelle
