/* Two windows, each with its own key queue: reads a key from window 0, then from window 1, and
 * prints which window gave what. */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  const int first = initwindow(160, 120, "First", 0, 0, false, true);
  const int second = initwindow(160, 120, "", 200, 0, false, true);
  printf("ready %d %d\n", first, second);
  fflush(stdout);
  setcurrentwindow(first);
  const int a = getch();
  setcurrentwindow(second);
  const int b = getch();
  printf("first %c second %c\n", a, b);
  return 0;
}
