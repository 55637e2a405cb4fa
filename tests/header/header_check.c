/* Compiled, not run: the public headers in C, in both include orders, and the short call forms
   that classic C programs use, with the classic random(n) turned on. */
#define RASTELLE_CLASSIC_RANDOM
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <process.h>
#include <stdlib.h>

int header_check_c(void);
int header_check_c(void) {
  struct arccoordstype arc;
  linesettingstype lines;
  int driver = DETECT, mode = 0, x = 0, y = 0;
  int window = initwindow(320, 200);
  window += initwindow(320, 200, "T");
  window += initwindow(320, 200, "T", 1, 2, true, false);
  initgraph(&driver, &mode, "");
  getarccoords(&arc);
  getlinesettings(&lines);
  getmouseclick(WM_LBUTTONDOWN, &x, &y);
  setmousequeuestatus(WM_MOUSEMOVE);
  setmousequeuestatus(WM_MOUSEMOVE, false);
  closegraph(CURRENT_WINDOW);
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L
  closegraph(); /* an empty macro argument: C99 */
#endif
  delay(1);
  readimagefile("a.jpg", 0, 0, 9, 9);
  writeimagefile("a.bmp", 0, 0, 9, 9, true, (HWND)0);
  printimage("Title", 4.5, 0.75, 0.75, 0, 0, 9, 9, false, (HWND)0);
  {
    char digits[33];
    textcolor(YELLOW + BLINK);
    textbackground(BLUE);
    gotoxy(1, 1);
    cprintf("%s %d", itoa(random(10), digits, 10), wherex() + wherey());
    cputs(ltoa(-1L, digits, 16));
    randomize();
    window += _getch() + _kbhit() + getche() + putch('x');
  }
  return window + getch() + kbhit() + KEY_UP + arc.x + lines.thickness + x + y +
         RED_VALUE(COLOR(1, 2, 3)) + IS_BGI_COLOR(YELLOW);
}
