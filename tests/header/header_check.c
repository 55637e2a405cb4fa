/* Compiled, not run: the public headers in C, in both include orders, and the short call forms
   that classic C programs use. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <process.h>
#include <stdio.h>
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
  /* The short forms of the calls with C++ default arguments (no argument at all: C99). */
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L
  readimagefile();
  writeimagefile();
  printimage();
#endif
  readimagefile("a.jpg");
  readimagefile(NULL, 1, 2);
  writeimagefile(NULL);
  writeimagefile("a.bmp");
  writeimagefile("a.bmp", 1, 2, 3, 4, false);
  printimage(NULL);
  printimage("Title", 4.5);
  printimage("Title", 4.5, 1, 1, 0, 0, 9, 9, true);
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L
  {
    /* The functions themselves, by name (bool: C99). */
    void (*write)(const char*, int, int, int, int, bool, HWND) = writeimagefile;
    (writeimagefile)("b.bmp", 0, 0, 1, 1, true, 0);
    write("c.bmp", 0, 0, 1, 1, true, 0);
  }
#endif
  {
    char digits[33];
    textcolor(YELLOW + BLINK);
    textbackground(BLUE);
    gotoxy(1, 1);
    cprintf("%s %d", itoa(random(10), digits, 10), wherex() + wherey());
    cputs(ltoa(-1L, digits, 16));
    randomize();
    /* Both forms of random, each with its own type: printf's format checks see them (the
       empty argument list of the C library's form: C99). */
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L
    printf("%d %ld", random(6), random());
#else
    printf("%d", random(6));
#endif
    window += _getch() + _kbhit() + getche() + putch('x');
  }
  return window + getch() + kbhit() + KEY_UP + arc.x + lines.thickness + x + y +
         RED_VALUE(COLOR(1, 2, 3)) + IS_BGI_COLOR(YELLOW);
}
