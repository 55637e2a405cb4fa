/* Moves a square with the arrow keys; Esc ends. Special keys come as 0 and then their KEY_ code.
   Headless, with keys typed for it:
   RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:300 key:Right key:Right key:Down key:Escape" */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int x = 150, y = 100, key;
  const int size = 20, step = 10;
  char where[48];
  initwindow(320, 240, "Arrow keys");
  for (;;) {
    cleardevice();
    setfillstyle(SOLID_FILL, LIGHTGREEN);
    bar(x, y, x + size, y + size);
    sprintf(where, "%d, %d  (Esc ends)", x, y);
    outtextxy(5, 5, where);
    key = getch();
    if (key == 27) break;
    if (key != 0) continue; /* an ordinary key: nothing to do */
    switch (getch()) {
      case KEY_LEFT:
        if (x >= step) x -= step;
        break;
      case KEY_RIGHT:
        if (x + size + step <= getmaxx()) x += step;
        break;
      case KEY_UP:
        if (y >= step) y -= step;
        break;
      case KEY_DOWN:
        if (y + size + step <= getmaxy()) y += step;
        break;
    }
  }
  closegraph();
  printf("ended at %d, %d\n", x, y);
  return 0;
}
