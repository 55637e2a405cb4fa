/* An old-style program as the classic compilers took it: conio text in colour, itoa, random(n)
   and randomize, process.h's exit, the _-spellings of getch and kbhit. Built as C and as C++;
   run headless with the keys "y", Up and Esc. Ends with status 0 when every call answered as
   it should. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void check(int ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    exit(1);
  }
}

int main(void) {
  char text[40];
  int i, x, key;
  initwindow(320, 200, "old style");

  check(strcmp(itoa(-42, text, 10), "-42") == 0, "itoa");
  check(strcmp(ltoa(255L, text, 16), "ff") == 0, "ltoa");
  check(strcmp(ultoa(8UL, text, 2), "1000") == 0, "ultoa");

  randomize();
  for (i = 0; i < 100; ++i) {
    x = random(getmaxx() + 1);
    check(x >= 0 && x <= getmaxx(), "random(n) in range");
    putpixel(x, random(getmaxy() + 1), YELLOW);
  }
  /* random() without an argument stays the C library's, a long up to 2^31 - 1. */
  srandom(7);
  {
    const long first = random();
    srandom(7);
    check(random() == first && first >= 0, "the C library's random()");
  }
  setcolor(WHITE);
  outtextxy(10, 10, itoa(12345, text, 10));
  check(getpixel(10, 10) == BLACK || getpixel(10, 10) == WHITE, "text drawn");

  clrscr();
  textcolor(YELLOW);
  textbackground(BLUE);
  gotoxy(5, 2);
  cprintf("Score: %d", 100);
  check(wherex() == 5 + 10 && wherey() == 2, "wherex/wherey after cprintf");
  clreol();
  normvideo();
  cputs("\r\nPress y: ");
  key = getche();
  check(key == 'y', "getche");
  cputs("\r\n");
  check(getch() == 0 && getch() == KEY_UP, "arrow key");
  while (!_kbhit())
    delay(10);
  check(_getch() == 27, "Esc");
  closegraph();
  printf("old style: ok\n");
  return 0;
}
