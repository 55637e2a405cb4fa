/* A drawing program as users write them: shapes, fills, patterns, the palette, text in every
 * BGI font, an image block. The browser test compares its canvas pixel by pixel with the
 * headless backend's snapshot of the same program. Ends at the first key. */
#include <graphics.h>
#include <stdlib.h>

int main(void) {
  initwindow(400, 300, "Scene", 0, 0, false, true);
  setbkcolor(BLUE);
  cleardevice();
  setcolor(YELLOW);
  setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
  rectangle(10, 10, 390, 290);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setcolor(WHITE);
  circle(80, 80, 40);
  arc(200, 80, 30, 300, 45);
  ellipse(320, 80, 0, 360, 50, 25);
  setfillstyle(HATCH_FILL, LIGHTRED);
  bar(30, 140, 120, 200);
  setfillstyle(SOLID_FILL, COLOR(40, 200, 120));
  fillellipse(200, 170, 40, 30);
  setfillstyle(INTERLEAVE_FILL, LIGHTMAGENTA);
  int points[] = {280, 140, 370, 150, 350, 210, 290, 200};
  fillpoly(4, points);
  setcolor(LIGHTGREEN);
  line(20, 220, 380, 230);
  putpixel(5, 5, LIGHTCYAN);
  for (int font = DEFAULT_FONT; font <= BOLD_FONT; ++font) {
    settextstyle(font, HORIZ_DIR, font == DEFAULT_FONT ? 1 : 2);
    setcolor(font + 1);
    outtextxy(20 + (font % 4) * 95, 235 + (font / 4) * 18, "Abc");
  }
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  outtextxy(385, 150, "up");
  void* block = malloc(imagesize(60, 40, 100, 80));
  getimage(60, 40, 100, 80, block);
  putimage(140, 100, block, XOR_PUT);
  free(block);
  setpalette(CYAN, 0x2a);
  getch();
  closegraph();
  return 0;
}
