/* A text-mode program of the classic compilers: conio.h alone, no graphics window. The keys
   typed into its terminal come from getch, getche and kbhit. Driven by the console tests:
     console_keys keys N   says "ready" once the terminal is its own, then prints N key bytes
     console_keys echo     the same, then reads one key with getche
     console_keys input    reads standard input to its end, printing each byte and then EOF
     console_keys window   the same as keys 1, with a window opened (after a first key) and closed
                           first (headless): "opened" while the window is there, then the
                           terminal's key */
#include <conio.h>
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "keys";
  int i, n = argc > 2 ? atoi(argv[2]) : 1;
  if (strcmp(mode, "input") == 0) {
    int hit, key;
    do {
      hit = kbhit();
      key = getch();
      printf("%d %d\n", hit, key);
    } while (key != -1);
    hit = kbhit(); /* and stays at its end */
    printf("%d %d\n", hit, getch());
    return 0;
  }
  kbhit(); /* the terminal is now the program's: raw, no echo */
  printf("ready\n");
  fflush(stdout);
  if (strcmp(mode, "window") == 0) {
    char line[8];
    getch(); /* the go-ahead, once the terminal has been seen raw */
    initwindow(20, 20, "console window");
    printf("opened\n");
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL) return 1; /* the terminal is cooked: a line */
    closegraph();
    printf("closed\n");
    fflush(stdout);
  }
  if (strcmp(mode, "echo") == 0) {
    i = getche();
    printf("\n%d\n", i);
    return 0;
  }
  for (i = 0; i < n; ++i)
    printf("%d\n", getch());
  return 0;
}
