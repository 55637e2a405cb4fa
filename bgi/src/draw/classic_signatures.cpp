// The drawing calls under their classic C++ signatures, without const (`void fillpoly(int,
// int*);`), for programs that redeclare them so: see text/classic_signatures.cpp.
#include <graphics.h>

BGI_API void drawpoly(int n, int* points) {
  drawpoly(n, static_cast<const int*>(points));
}

BGI_API void fillpoly(int n, int* points) {
  fillpoly(n, static_cast<const int*>(points));
}

BGI_API void setfillpattern(char* upattern, int color) {
  setfillpattern(static_cast<const char*>(upattern), color);
}

BGI_API void setallpalette(struct palettetype* palette) {
  setallpalette(static_cast<const struct palettetype*>(palette));
}
