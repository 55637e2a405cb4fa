// Formatted text with the bgiout stream: write into it with <<, then draw it all with
// outstreamxy (at a point) or outstream (at the current position). Each newline starts a line.
// Headless: RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:300 key:Escape"
#include <graphics.h>

#include <iomanip>

int main() {
  initwindow(360, 220, "Text stream");
  const double values[] = {3.14159, 2.71828, 1.41421};
  setcolor(LIGHTCYAN);
  bgiout << "Constants:\n";
  for (double v : values)
    bgiout << "  " << std::fixed << std::setprecision(3) << v << '\n';
  outstreamxy(20, 20);

  setcolor(YELLOW);
  moveto(20, 140);
  bgiout << "Window " << getmaxx() + 1 << " x " << getmaxy() + 1;
  outstream();
  bgiout << ", colours " << getmaxcolor() + 1;  // continues where the last text ended
  outstream();

  setcolor(WHITE);
  outtextxy(20, 190, "Press any key");
  getch();
  closegraph();
  return 0;
}
