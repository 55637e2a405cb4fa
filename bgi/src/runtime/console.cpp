// The console calls of conio.h and dos.h that are not about the graphics windows.
#include <conio.h>
#include <dos.h>
#include <unistd.h>

#include <cstdio>

void clrscr() {
  // Only a terminal understands the escape codes; redirected output is left clean.
  if (isatty(STDOUT_FILENO) == 0) return;
  std::fputs("\x1b[H\x1b[2J", stdout);
  std::fflush(stdout);
}

// There is no PC speaker to drive: sound and nosound are accepted and do nothing.
void sound(unsigned /*frequency*/) {}

void nosound() {}
