// Compiled, not run: dibutil.h in C++ beside graphics.h.
#include <dibutil.h>
#include <graphics.h>

int dibutil_check_cxx();
int dibutil_check_cxx() {
  HDIB dib = CreateDIB(2, 2, 24);
  HBITMAP bitmap = DIBToBitmap(dib, nullptr);
  const int width = DDBWidth(bitmap);
  DeleteDDB(bitmap);
  return width + SaveDIB(dib, "x.bmp") + DestroyDIB(dib);
}
