/* Two windows, each with its own drawing and its own keys. Keys are read from the current
   window; Esc in each window closes it.
   Headless: RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:300 key:Escape @1 key:Escape" */
#include <graphics.h>

int main(void) {
  int left = initwindow(300, 200, "Left", 0, 0);
  int right = initwindow(300, 200, "Right", 320, 0);
  if (left < 0 || right < 0) return 1;

  setcurrentwindow(left);
  setbkcolor(BLUE);
  cleardevice();
  setcolor(YELLOW);
  circle(150, 100, 60);
  outtextxy(10, 10, "window 0: Esc closes it");

  setcurrentwindow(right);
  setbkcolor(GREEN);
  cleardevice();
  setcolor(WHITE);
  rectangle(50, 50, 250, 150);
  outtextxy(10, 10, "window 1: Esc closes it");

  /* Wait for Esc in the left window, then in the right one. */
  setcurrentwindow(left);
  while (getch() != 27) {
  }
  closegraph(left);
  setcurrentwindow(right);
  while (getch() != 27) {
  }
  closegraph(right);
  return 0;
}
