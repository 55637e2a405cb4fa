/* Prints each key that getch returns and each mouse event of the kinds below as getmouseclick
 * reports it, one line each ("key 97", "click 10 20"), until Escape. */
#include <graphics.h>
#include <stdio.h>

static const struct {
  int kind;
  const char* name;
} kinds[] = {
    {WM_LBUTTONDOWN, "click"},
    {WM_LBUTTONDBLCLK, "double"},
    {WM_RBUTTONDOWN, "right"},
    {WM_MOUSEWHEEL, "wheel"},
};

int main(void) {
  initwindow(200, 150, "Input", 0, 0, false, true);
  for (;;) {
    for (unsigned i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
      if (!ismouseclick(kinds[i].kind)) continue;
      int x, y;
      getmouseclick(kinds[i].kind, &x, &y);
      if (kinds[i].kind == WM_MOUSEWHEEL)
        printf("%s\n", kinds[i].name); /* where the pointer is on the screen */
      else
        printf("%s %d %d\n", kinds[i].name, x, y);
      fflush(stdout);
    }
    if (kbhit()) {
      const int key = getch();
      printf("key %d\n", key);
      fflush(stdout);
      if (key == 27) break;
    }
    delay(5);
  }
  closegraph();
  return 0;
}
