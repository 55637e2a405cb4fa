// putimage under its classic C++ signature, `void putimage(int, int, void*, int);`, for programs
// that redeclare it so: see text/classic_signatures.cpp.
#include <graphics.h>

BGI_API void putimage(int left, int top, void* bitmap, int op) {
  putimage(left, top, static_cast<const void*>(bitmap), op);
}
