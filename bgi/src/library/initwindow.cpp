// initwindow: the runtime opens the window; the layers above it hand over what the runtime calls
// back, and get ready for what the window will need. The runtime decides when a window's picture
// is written (RASTELLE_SNAPSHOT, snap:) and the image layer writes it.
#include <graphics.h>

#include <new>

#include "image/picture_writer.h"
#include "runtime/snapshot.h"
#include "runtime/window_open.h"
#include "text/face_match.h"

int initwindow(int width, int height, const char* title, int left, int top, bool double_buffer,
               bool close_exits) {
  rastelle::set_picture_file_writer(rastelle::image::write_picture_file);
  try {
    // Fonts are found before the first window opens: later text calls need no fontconfig.
    rastelle::text::prepare_fonts();
  } catch (const std::bad_alloc&) {
    // Then the text calls find their faces when they are first asked for.
  }
  return rastelle::open_window_or_report(width, height, title, left, top, double_buffer,
                                         close_exits);
}
