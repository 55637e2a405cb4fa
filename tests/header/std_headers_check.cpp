// Compiled, not run: the public headers with every header of the C++ standard library (and the
// C library's .h headers) and unistd.h, in the order RASTELLE_OURS_FIRST says, and the Windows
// calls used beside the standard library.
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

int std_headers_check_cxx();
int std_headers_check_cxx() {
  std::vector<DWORD> ticks{GetTickCount()};
  const BOOL played = PlaySoundA("a.wav", nullptr, SND_FILENAME | SND_ASYNC);
  const SHORT left = GetAsyncKeyState(VK_LEFT);
  Sleep(1);
  std::string text = "Quit?";
  sleep(0);  // unistd.h's own
  return (MessageBoxA(nullptr, text.c_str(), "Game", MB_YESNO) == IDYES) + played +
         std::max<int>(left, GetSystemMetrics(SM_CYSCREEN)) + random(6) +
         static_cast<int>(std::abs(random() % 6)) + static_cast<int>(ticks.size());
}
