// Grinwell: fifteen smiling faces hopping about a window. Esc ends the program; any other key
// pauses it until the next key; the close button ends it at once.
#include <graphics.h>

#include <cstdio>
#include <cstdlib>

#include "smile_face.h"

namespace {

constexpr int kFaces = 15;
constexpr int kKinds = 2;
constexpr int kEscape = 27;
constexpr char kBanner[] = "Grinwell Animation 2: esc to exit, any other key to pause";

}  // namespace

int main() {
  int x[kFaces] = {};
  int y[kFaces] = {};
  const int radius[kKinds] = {25, 35};
  void* sprite[kKinds];
  void* mask[kKinds];
  void* scratch[kKinds];

  if (initwindow(640, 480, "Grinwell 2", 0, 0, false, true) < 0) return 1;  // it said why
  x[0] = 25;
  y[0] = 75;
  sprite[0] = drawSmileFace(YELLOW, x[0], y[0], radius[0], &mask[0]);
  x[1] = 300;
  y[1] = 275;
  sprite[1] = drawSmileFace(LIGHTGREEN, x[1], y[1], radius[1], &mask[1]);
  for (int k = 0; k < kKinds; ++k) {
    scratch[k] = std::malloc(imagesize(1, 1, 2 * radius[k] + 1, 2 * radius[k] + 1));
    if (sprite[k] == nullptr || mask[k] == nullptr || scratch[k] == nullptr) {
      std::fputs("grinwell: out of memory\n", stderr);
      return 1;
    }
  }

  setcolor(WHITE);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  outtextxy(25, 451, kBanner);
  setcolor(LIGHTBLUE);
  rectangle(5, 5, 634, 444);

  for (;;) {
    if (kbhit()) {
      if (getch() == kEscape) break;
      getch();  // paused until the next key, which is swallowed
    }
    // Erase every placed face: its box put back onto itself with XOR turns black.
    for (int i = 0; i < kFaces; ++i) {
      if (x[i] <= 0) continue;
      const int k = i % kKinds;
      getimage(x[i], y[i], x[i] + 2 * radius[k], y[i] + 2 * radius[k], scratch[k]);
      putimage(x[i], y[i], scratch[k], XOR_PUT);
    }
    setcolor(LIGHTBLUE);
    rectangle(5, 5, 634, 444);
    // Draw every face at a new place: the mask clears its disc, the sprite paints into it.
    for (int i = 0; i < kFaces; ++i) {
      x[i] = std::rand() % 588 + 1;
      y[i] = std::rand() % 380 + 1;
      const int k = i % kKinds;
      putimage(x[i], y[i], mask[k], AND_PUT);
      putimage(x[i], y[i], sprite[k], XOR_PUT);
    }
    delay(100);
  }

  closegraph(ALL_WINDOWS);
  for (int k = 0; k < kKinds; ++k) {
    std::free(sprite[k]);
    std::free(mask[k]);
    std::free(scratch[k]);
  }
  return 0;
}
