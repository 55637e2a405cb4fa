// Files packed with the page, the text stream and the end without a current window, for a run in
// the browser to be compared line by line with the same program's run on Linux: reads a picture
// packed with the program, saves the window and reads the file back, writes through bgiout, then
// draws with no window left.
#include <graphics.h>

#include <cstdio>

static void show_pixels(const char* what) {
  std::printf("%s:", what);
  for (int x = 0; x < 8; x += 2)
    std::printf(" %08x", static_cast<unsigned>(getpixel(x, 1)));
  std::printf("\n");
}

int main() {
  initwindow(64, 48, "Files", 0, 0, false, true);
  readimagefile("pictures/stripes.bmp", 0, 0, 7, 3);
  show_pixels("read");
  writeimagefile("/tmp/window.bmp", 0, 0, 63, 47, true, nullptr);
  if (std::FILE* saved = std::fopen("/tmp/window.bmp", "rb")) {
    std::fseek(saved, 0, SEEK_END);
    std::printf("saved %ld bytes\n", std::ftell(saved));
    std::fclose(saved);
  }
  cleardevice();
  readimagefile("/tmp/window.bmp", 0, 0, 63, 47);
  show_pixels("read back");
  readimagefile("pictures/missing.bmp", 0, 0, 7, 3);
  show_pixels("after a missing file");
  bgiout << "stream " << 42;
  outstreamxy(2, 20);
  std::printf("text pixels %d\n", [] {
    int n = 0;
    for (int y = 20; y < 30; ++y)
      for (int x = 0; x < 64; ++x)
        n += getpixel(x, y) != BLACK;
    return n;
  }());
  std::fflush(stdout);
  closegraph();
  line(0, 0, 5, 5);  // no current window: the program is ended with the reason
  std::printf("not reached\n");
  return 1;
}
