/* Compiled, not run: RASTELLE_NO_WINDOWS_CALLS leaves the Windows calls and their names out of
   graphics.h, so that a program's own versions of them, under other signatures, compile. */
#define RASTELLE_NO_WINDOWS_CALLS
#include <graphics.h>

typedef unsigned long DWORD;
typedef char BOOL;
#define TRUE 1
static DWORD Sleep(int ms) {
  return (DWORD)ms;
}
static BOOL Beep(void) {
  return TRUE;
}
static int VK_LEFT = 37, MessageBox = 0;

int no_windows_calls_check(void);
int no_windows_calls_check(void) {
  writeimagefile("a.bmp", 0, 0, 9, 9, true, (HWND)0); /* HWND stays graphics.h's own */
  return (int)Sleep(1) + Beep() + VK_LEFT + MessageBox;
}
