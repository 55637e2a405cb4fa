/* Shapes in every fill style and text in every font. A key ends.
   Headless: RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:500 key:Escape" */
#include <graphics.h>

static const char* const font_names[] = {"Default", "Triplex",  "Small",   "Sans serif",
                                         "Gothic",  "Script",   "Simplex", "Triplex script",
                                         "Complex", "European", "Bold"};

int main(void) {
  int style, font, x, y;
  initwindow(800, 600, "Shapes and fonts");

  /* The twelve fill styles, in colours 1 to 12. */
  for (style = EMPTY_FILL; style <= CLOSE_DOT_FILL; ++style) {
    x = 20 + (style % 6) * 125;
    y = 20 + (style / 6) * 90;
    setcolor(WHITE);
    setfillstyle(style, style + 1);
    bar3d(x, y, x + 100, y + 60, 10, 1);
  }
  setfillstyle(SOLID_FILL, YELLOW);
  fillellipse(100, 260, 60, 30);
  setcolor(LIGHTCYAN);
  circle(250, 260, 40);
  arc(250, 260, 0, 180, 50);
  setfillstyle(SOLID_FILL, LIGHTRED);
  pieslice(380, 260, 30, 300, 45);
  setcolor(LIGHTGREEN);
  setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
  rectangle(460, 220, 600, 300);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

  /* Each font at about the same height, in the bright colours 9 to 15. */
  for (font = DEFAULT_FONT; font <= BOLD_FONT; ++font) {
    setcolor(LIGHTBLUE + font % 7);
    settextstyle(font, HORIZ_DIR, font == DEFAULT_FONT ? 2 : font == SMALL_FONT ? 5 : 2);
    outtextxy(20 + (font % 2) * 390, 330 + (font / 2) * 40, font_names[font]);
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(WHITE);
  outtextxy(20, 580, "Press any key");
  getch();
  closegraph();
  return 0;
}
