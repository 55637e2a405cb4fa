// The console-style pause.
#include <dos.h>

#include "runtime/program_activity.h"
#include "runtime/program_end.h"

void delay(int ms) {
  // Window threads go on repainting meanwhile; a negative time is no time. The close button's
  // end of the program cuts the sleep short and ends the program here.
  rastelle::end_program_if_requested();
  if (ms > 0) {
    const rastelle::ProgramWait waiting;
    rastelle::sleep_unless_ending(ms);
  }
  rastelle::end_program_if_requested();
}
