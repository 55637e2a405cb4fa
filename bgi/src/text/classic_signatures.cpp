// The text calls under their classic C++ signatures, with char* where graphics.h has const char*.
//
// Old programs redeclare calls as the classic headers had them, e.g. `void outtextxy(int, int,
// char*);`. In C++ such a declaration is a second overload with C++ linkage, not the extern "C"
// call of graphics.h, and calls with a char* argument go to it: these definitions give it a body
// that forwards to the real call. graphics.h does not declare them, so calls in programs without
// such a redeclaration stay unambiguous (a null pointer or NULL argument included).
#include <graphics.h>

BGI_API void outtext(char* text) {
  outtext(static_cast<const char*>(text));
}

BGI_API void outtextxy(int x, int y, char* text) {
  outtextxy(x, y, static_cast<const char*>(text));
}

BGI_API int textwidth(char* text) {
  return textwidth(static_cast<const char*>(text));
}

BGI_API int textheight(char* text) {
  return textheight(static_cast<const char*>(text));
}
