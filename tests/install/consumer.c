/* Built against the installed library with pkg-config; runs headless and must exit with 0. */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  printf("%s\n", grapherrormsg(grOk));
  return 0;
}
