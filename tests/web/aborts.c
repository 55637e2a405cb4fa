/* A program that aborts with a window open: the page says it stopped, with status 134. */
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  initwindow(80, 60, "Abort", 0, 0, false, true);
  puts("about to abort");
  fflush(stdout);
  abort();
}
