/* A program in the classic style: initgraph, a few shapes and text, a key to end. Runs with a
   display, or headless: RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:500 key:space" */
#include <conio.h>
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int driver = DETECT, mode = 0, error;
  initgraph(&driver, &mode, "");
  error = graphresult();
  if (error != grOk) {
    printf("graphics error: %s\n", grapherrormsg(error));
    return 1;
  }
  setcolor(YELLOW);
  rectangle(20, 20, getmaxx() - 20, getmaxy() - 20);
  setfillstyle(HATCH_FILL, LIGHTBLUE);
  bar3d(60, 120, 200, 300, 20, 1);
  setcolor(LIGHTGREEN);
  circle(400, 200, 80);
  setfillstyle(SOLID_FILL, RED);
  floodfill(400, 200, LIGHTGREEN);
  settextjustify(CENTER_TEXT, TOP_TEXT);
  setcolor(WHITE);
  outtextxy(getmaxx() / 2, 40, "Press any key");
  getch();
  closegraph();
  return 0;
}
