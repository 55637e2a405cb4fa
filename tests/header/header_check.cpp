// Compiled, not run: the public headers in C++, with default arguments, string literals and the
// reference form of getmouseclick.
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <process.h>

#include <cstddef>

int header_check_cxx();
int header_check_cxx() {
  int x = 0, y = 0;
  int window = initwindow(640, 480);
  window += initwindow(640, 480, "Title", 10, 10);
  getmouseclick(WM_LBUTTONDOWN, x, y);
  setmousequeuestatus(WM_LBUTTONDOWN);
  outtextxy(0, 0, "text");
  bgiout << "value " << 42 << '\n';
  outstreamxy(0, 0);
  outstream();
  readimagefile("sprite.jpg", 0, 0, 31, 31);
  readimagefile();
  writeimagefile("window.bmp");
  writeimagefile(nullptr, 0, 0, 9, 9, false, nullptr);
  printimage();
  printimage(nullptr, 2.0, 0.75, 0.75, 0, 0, 2147483647, 2147483647, false, nullptr);
  // Null pointers stay unambiguous: the header declares one signature of each call.
  outtextxy(0, 0, nullptr);
  outtext(NULL);
  window += textwidth(nullptr) + textheight(NULL);
  // random(n) beside the C library's random().
  window += random(6) + static_cast<int>(random() % 6);
  char digits[33];
  cputs(itoa(window, digits, 16));
  closegraph();
  return window + x + y + getch();
}
