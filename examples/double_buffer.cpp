// Double buffering with two pages: draw the next frame on the hidden page, then swap. Esc ends.
// Headless: RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:1000 key:Escape"
#include <graphics.h>

int main() {
  initwindow(400, 300, "Bouncing ball", 0, 0, true);
  int x = 50, y = 50, dx = 4, dy = 3;
  while (!kbhit() || getch() != 27) {
    cleardevice();
    setfillstyle(SOLID_FILL, LIGHTRED);
    setcolor(WHITE);
    fillellipse(x, y, 20, 20);
    outtextxy(10, 10, "Esc to end");
    swapbuffers();
    if (x + dx < 20 || x + dx > getmaxx() - 20) dx = -dx;
    if (y + dy < 20 || y + dy > getmaxy() - 20) dy = -dy;
    x += dx;
    y += dy;
    delay(15);
  }
  closegraph();
  return 0;
}
