// A build without threads (emscripten without pthreads: the browser's single-file pages, which
// run where no cross-origin isolation gives them threads). The library then runs on the page's
// one thread: the windows are served between the program's own calls, and every wait of the
// library — getch, delay, a dialog, closing a window — serves them (the runtime's work, added
// here) and lets the page run (emscripten's Asyncify suspends the program meanwhile) until what
// it waits for has come. Elsewhere none of this is used: kCooperative is false.
#pragma once

namespace rastelle::display {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kCooperative = true;
#else
inline constexpr bool kCooperative = false;
#endif

// Work that threads would do meanwhile, done in every pause instead: the windows' turns (their
// events, requests and repaints), the sound's mixing. Each is added once; a few at most.
using CooperativeWork = void (*)();
void add_cooperative_work(CooperativeWork work);

// Does the work added, then lets the page run for `ms` milliseconds (0: only what is waiting
// there). Only with kCooperative.
void cooperative_pause(int ms);

// The program is ending (its exit handlers run): from now on pauses do the work but no longer
// let the page run, which they could not come back from.
void end_cooperative_suspending();

// At most once every few milliseconds, as cooperative_pause(0): for calls that a program polls
// in a loop (kbhit, ismouseclick), so that the page stays alive without slowing the loop down.
void cooperative_poll();

}  // namespace rastelle::display
