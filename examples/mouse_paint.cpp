// Paints with the mouse: the left button draws while it is held, the right button changes the
// colour, a double click clears. Esc ends.
// Headless, with clicks given for it: RASTELLE_BACKEND=headless
// RASTELLE_INPUT="wait:300 click:50,50 rclick:60,60 click:80,90 dblclick:10,10 key:Escape"
#include <graphics.h>

#include <cstdio>

int main() {
  initwindow(400, 300, "Mouse paint");
  int color = YELLOW;
  bool drawing = false;
  int last_x = 0, last_y = 0;
  outtextxy(5, 5, "left: paint  right: colour  double click: clear  Esc: end");
  while (!kbhit() || getch() != 27) {
    int x, y;
    if (ismouseclick(WM_LBUTTONDBLCLK)) {
      clearmouseclick(WM_LBUTTONDBLCLK);
      cleardevice();
    }
    if (ismouseclick(WM_RBUTTONDOWN)) {
      getmouseclick(WM_RBUTTONDOWN, x, y);
      color = color % 15 + 1;  // 1 .. 15: never black on black
    }
    if (ismouseclick(WM_LBUTTONDOWN)) {
      getmouseclick(WM_LBUTTONDOWN, x, y);
      drawing = true;
      last_x = x;
      last_y = y;
      putpixel(x, y, color);
    }
    if (ismouseclick(WM_LBUTTONUP)) {
      clearmouseclick(WM_LBUTTONUP);
      drawing = false;
    }
    if (drawing && ismouseclick(WM_MOUSEMOVE)) {
      getmouseclick(WM_MOUSEMOVE, x, y);
      setcolor(color);
      line(last_x, last_y, x, y);
      last_x = x;
      last_y = y;
    }
    delay(5);
  }
  closegraph();
  std::printf("last colour: %d\n", color);
  return 0;
}
