// The driver calls under their classic C++ signatures, with char* where graphics.h has const
// char* (`int installuserfont(char*);`), for programs that redeclare them so: see
// text/classic_signatures.cpp. initwindow and initgraph have theirs in the library's folder.
#include <graphics.h>

BGI_API int installuserdriver(char* name, int (*detect)(void)) {
  return installuserdriver(static_cast<const char*>(name), detect);
}

BGI_API int installuserfont(char* name) {
  return installuserfont(static_cast<const char*>(name));
}
