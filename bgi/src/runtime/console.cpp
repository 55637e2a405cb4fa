// clrscr: the terminal's own clearing, for programs that mix console output and graphics.
#include <conio.h>
#include <unistd.h>

#include <cstdio>

void clrscr() {
  // Only a terminal understands the escape codes; redirected output is left clean.
  if (isatty(STDOUT_FILENO) == 0) return;
  std::fputs("\x1b[H\x1b[2J", stdout);
  std::fflush(stdout);
}
