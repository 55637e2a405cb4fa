/* A program that carries its own gotoxy and itoa, as many written for terminals do: its own
   definitions are the ones called, both when linked with the shared library and when linked with
   the static one, and the library's other console calls still work beside them. */
#include <conio.h>
#include <stdio.h>
#include <string.h>

static int own_gotoxy_calls = 0;

void gotoxy(int x, int y) {
  (void)x;
  (void)y;
  ++own_gotoxy_calls;
}

char* itoa(int value, char* buffer, int radix) {
  (void)radix;
  sprintf(buffer, "<%d>", value);
  return buffer;
}

int main(void) {
  char text[40];
  gotoxy(2, 3);
  cputs(itoa(5, text, 10));
  if (own_gotoxy_calls != 1 || strcmp(text, "<5>") != 0) {
    printf("FAILED: the library's definitions replaced the program's\n");
    return 1;
  }
  /* The library's console calls that the program does not define are still there. */
  if (wherex() < 1) {
    printf("FAILED: wherex\n");
    return 1;
  }
  return 0;
}
