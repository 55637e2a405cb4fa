/* Built against the installed library with pkg-config (also linked statically); runs headless
   and must exit with 0. Its Beep is heard where there is a sound server, silent elsewhere and
   in the static program, and takes its 10 ms either way. */
#include <graphics.h>
#include <stdio.h>
#include <windows.h>

int main(void) {
  printf("%s\n", grapherrormsg(grOk));
  return Beep(440, 10) == TRUE ? 0 : 1;
}
