// Every object of the runtime, linked with the layers below it and nothing above: a symbol that
// the runtime took from draw, text, image or the library would leave this program unlinked. Run,
// it opens a window with no table of the layers above installed, works its menu (whose text and
// commands are those layers' work) and takes a key, then closes the window.
#include <graphics.h>

#include <cstdio>

#include "runtime/window_open.h"

int main() {
  const int window = rastelle::open_window_or_report(64, 48, "alone", 0, 0, false, true);
  if (window < 0) {
    std::fputs("runtime_alone: no window\n", stderr);
    return 1;
  }
  // RASTELLE_INPUT opens the menu, runs its first command (nothing, here) and types a key.
  const int key = getch();
  if (key != 'x') {
    std::fprintf(stderr, "runtime_alone: got key %d, not 'x'\n", key);
    return 1;
  }
  closegraph(window);
  return getcurrentwindow() == WIN_SELECT_NONE ? 0 : 1;
}
