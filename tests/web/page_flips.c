/* Page flips: page 1 is drawn red out of sight and shown, page 0 green while page 1 is shown,
 * then page 0 is shown; a key between the steps. */
#include <graphics.h>
#include <stdio.h>

static void fill(int colour) {
  setfillstyle(SOLID_FILL, colour);
  bar(0, 0, getmaxx() + 1, getmaxy() + 1);
}

int main(void) {
  initwindow(120, 90, "Flips", 0, 0, true, true);
  setactivepage(1);
  fill(RED);
  setvisualpage(1);
  puts("showing red");
  fflush(stdout);
  getch();
  setactivepage(0);
  fill(GREEN);
  puts("drew green");
  fflush(stdout);
  getch();
  setvisualpage(0);
  puts("showing green");
  fflush(stdout);
  getch();
  return 0;
}
