/* Ends with status 3 at the first key, leaving its window open (no closegraph): the program's
 * end takes the window down, and what the end writes (RASTELLE_SNAPSHOT) is written then. */
#include <graphics.h>

int main(void) {
  initwindow(100, 80, "Open to the end", 0, 0, false, true);
  setfillstyle(SOLID_FILL, COLOR(250, 200, 0));
  bar(10, 10, 50, 40);
  getch();
  return 3;
}
