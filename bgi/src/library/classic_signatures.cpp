// initwindow and initgraph under their classic C++ signatures, with char* where graphics.h has
// const char* (`int initwindow(int, int, char*, int, int, bool, bool);`), for programs that
// redeclare them so: see text/classic_signatures.cpp.
#include <graphics.h>

BGI_API int initwindow(int width, int height, char* title, int left, int top, bool double_buffer,
                       bool close_exits) {
  return initwindow(width, height, static_cast<const char*>(title), left, top, double_buffer,
                    close_exits);
}

BGI_API void initgraph(int* driver, int* mode, char* path) {
  initgraph(driver, mode, static_cast<const char*>(path));
}
