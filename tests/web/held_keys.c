/* Which keys are held: prints "left down" and "left up" as GetAsyncKeyState sees the Left key
 * go down and come up, until Escape. */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  initwindow(100, 80, "Held", 0, 0, false, true);
  int was_down = 0;
  for (;;) {
    const int down = (GetAsyncKeyState(VK_LEFT) & 0x8000) != 0;
    if (down != was_down) {
      puts(down ? "left down" : "left up");
      fflush(stdout);
      was_down = down;
    }
    while (kbhit())
      if (getch() == 27) return 0;
    delay(5);
  }
}
