/* A key's way to getch in the browser: the page stamps each key when it dispatches it and each
 * line this program prints when getch has returned the key (bench/web/web_bench.py pairs the
 * two). Ends at Escape. */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  initwindow(100, 80, "Keys", 0, 0, false, true);
  for (;;) {
    const int key = getch();
    printf("got %d\n", key);
    fflush(stdout);
    if (key == 27) break;
  }
  closegraph();
  return 0;
}
