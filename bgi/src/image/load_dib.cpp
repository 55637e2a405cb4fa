// Loading a BMP file by name.
#include <dibutil.h>
#include <graphics.h>

#include "image/cursor_hook.h"

using namespace rastelle::image;

HDIB LoadDIB(const char* file_name) {
  set_busy_cursor(true);
  HDIB dib = nullptr;
  if (HDIBFILE file = OpenDIBFile(file_name)) {
    dib = ReadDIBFile(file);
    CloseDIBFile(file);
  } else {
    showerrorbox("File not found");
  }
  set_busy_cursor(false);
  return dib;
}
