// Protocol errors of this thread's X connection: one handler is installed for the process (see
// x11_init_threads), and it records the error for the thread that caused it, so that a step
// that may fail (attaching shared memory) resets the record, syncs, and checks it — a trap
// local to the thread, where swapping the process-wide handler would catch other threads' errors.
#pragma once

namespace rastelle::display {

void reset_trapped_error();
// The error code of the last protocol error on this thread since the reset, or 0.
int trapped_x11_error();

}  // namespace rastelle::display
