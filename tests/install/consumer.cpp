// Built against the installed library; runs headless and must exit with 0.
#include <graphics.h>

#include <cstdio>

int main() {
  std::printf("%s\n", grapherrormsg(grOk));
  return 0;
}
