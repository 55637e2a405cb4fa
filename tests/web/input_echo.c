/* Prints each key that getch returns and each left click that getmouseclick reports, one line
 * each ("key 97", "click 10 20"), until Escape. */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  initwindow(200, 150, "Input", 0, 0, false, true);
  for (;;) {
    if (ismouseclick(WM_LBUTTONDOWN)) {
      int x, y;
      getmouseclick(WM_LBUTTONDOWN, &x, &y);
      printf("click %d %d\n", x, y);
      fflush(stdout);
    }
    if (ismouseclick(WM_LBUTTONDBLCLK)) {
      int x, y;
      getmouseclick(WM_LBUTTONDBLCLK, &x, &y);
      printf("double %d %d\n", x, y);
      fflush(stdout);
    }
    if (kbhit()) {
      const int key = getch();
      printf("key %d\n", key);
      fflush(stdout);
      if (key == 27) break;
    }
    delay(5);
  }
  closegraph();
  return 0;
}
