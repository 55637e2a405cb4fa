// getch, getche and kbhit of a console program, with no graphics window open: the keys typed
// into the terminal (standard input), read raw and without echo while the program waits for
// them, as the console of the classic compilers gave them (terminal_keys.h). The terminal's own
// settings come back at exit, on the signals that end or stop the program, and when a window
// opens (its keys are the window's then). Standard input that is no terminal (a file, a pipe)
// is read byte for byte, to its end, after which getch gives EOF (-1) at once.
#pragma once

namespace rastelle {

// The next key byte, waiting for one; EOF (-1) at the end of input.
int terminal_getch();
// 1 when a key byte is waiting (or the input has ended: getch would not wait), else 0.
int terminal_kbhit();
// Gives the terminal its own settings back, if they were changed; called when a window opens.
void restore_terminal();

}  // namespace rastelle
