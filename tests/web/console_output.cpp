// Program output in the page: printf, std::cout and stderr, then a status of its own.
#include <graphics.h>

#include <cstdio>
#include <iostream>

int main() {
  std::printf("from printf %d\n", 42);
  std::cout << "from std::cout" << std::endl;
  std::fprintf(stderr, "from stderr\n");
  initwindow(100, 80, "Console", 0, 0, false, true);
  outtextxy(10, 10, "done");
  std::cout << "window open" << std::endl;
  getch();
  closegraph();
  return 3;
}
