/* Compiled, not run: the public headers with every header of the C standard library and
   unistd.h, in the order RASTELLE_OURS_FIRST says, and the Windows calls used beside the C
   library's own names. */
#ifndef RASTELLE_OURS_FIRST
#include "std_headers.h"
#endif
#include <conio.h>
#include <dibutil.h>
#include <dos.h>
#include <graphics.h>
#include <process.h>
#include <windows.h>
#ifdef RASTELLE_OURS_FIRST
#include "std_headers.h"
#endif

int std_headers_check_c(void);
int std_headers_check_c(void) {
  DWORD start = GetTickCount();
  BOOL played = PlaySound("a.wav", NULL, SND_FILENAME | SND_ASYNC);
  SHORT left = GetAsyncKeyState(VK_LEFT);
  BYTE low = (BYTE)(left & 0xFF);
  WORD word = (WORD)start;
  UINT type = MB_YESNO | MB_ICONQUESTION;
  LPCSTR text = "Quit?";
  Sleep(1);
  played = played && Beep(440, 10);
  sleep(0); /* unistd.h's own */
  return MessageBox(NULL, text, "Game", type) == IDYES && GetKeyState('A') < 0 &&
         GetSystemMetrics(SM_CXSCREEN) > 0 && played == TRUE && low + word > 0 &&
         random(6) + (int)(random() % 6) + abs(-1) > 0 && isalpha('a');
}
