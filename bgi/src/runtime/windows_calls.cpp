// The Windows calls for time and the screen: Sleep, GetTickCount and GetSystemMetrics.
#include <dos.h>
#include <graphics.h>

#include <climits>
#include <ctime>

#include "runtime/system_metrics.h"

void Sleep(DWORD ms) {
  // delay's own pause, which keeps the windows repainting and ends the program when its end was
  // asked for; a time beyond delay's range in parts.
  DWORD left = ms;
  do {
    const DWORD part = left < DWORD{INT_MAX} ? left : DWORD{INT_MAX};
    delay(static_cast<int>(part));
    left -= part;
  } while (left > 0);
}

DWORD GetTickCount(void) {
  // CLOCK_BOOTTIME counts the time suspended too, as the system's uptime does.
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull +
                                static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
  return static_cast<DWORD>(ms);  // wraps after 2^32 ms
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return rastelle::system_metrics().screen_width;
    case SM_CYSCREEN:
      return rastelle::system_metrics().screen_height;
    case SM_CYFULLSCREEN: {
      const rastelle::SystemMetrics m = rastelle::system_metrics();
      return m.screen_height - m.caption_height;
    }
    case SM_CYCAPTION:
      return rastelle::frame_metrics().caption_height;
    case SM_CXDLGFRAME:
    case SM_CXFRAME:
      return rastelle::frame_metrics().frame_x;
    case SM_CYDLGFRAME:
    case SM_CYFRAME:
      return rastelle::frame_metrics().frame_y;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    default:
      return 0;
  }
}
