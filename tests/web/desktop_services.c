/* The desktop services in the page, one key each (so that one page load serves every case):
 *   s  saves the top-left 10 x 10 pixels as /saved.bmp, reads the file back into another place
 *      and prints "read back RRGGBB SIZE" (the colour drawn there, the file's size)
 *   d  writeimagefile with no name (the save dialog, then a download): "saved"
 *   o  readimagefile with no name into the whole window (the open dialog): "opened RRGGBB" with
 *      the colour at (10, 10) afterwards
 *   p  printimage of the whole window 2 inches wide with a title: "printed"
 *   m  a Yes/No message box: "answer N" (IDYES 6, IDNO 7)
 *   e  showerrorbox: "error box closed"
 *   t  sound(1000) until the next key: "tone"
 *   Escape ends the program. Prints "ready" first. */
#include <dos.h>
#include <graphics.h>
#include <stdio.h>

static void report(const char* line) {
  printf("%s\n", line);
  fflush(stdout);
}

static unsigned rgb_at(int x, int y) {
  const int c = getpixel(x, y);
  return (unsigned)(RED_VALUE(c) << 16 | GREEN_VALUE(c) << 8 | BLUE_VALUE(c));
}

static long file_size(const char* path) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) return -1;
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  fclose(f);
  return size;
}

int main(void) {
  initwindow(200, 150, "Desk", 0, 0, false, true);
  setfillstyle(SOLID_FILL, COLOR(200, 40, 10));
  bar(0, 0, 99, 149);
  setfillstyle(SOLID_FILL, COLOR(10, 40, 200));
  bar(100, 0, 199, 149);
  report("ready");
  char line[128];
  for (;;) {
    const int key = getch();
    if (key == 27) break;
    nosound();
    switch (key) {
      case 's':
        writeimagefile("/saved.bmp", 0, 0, 9, 9, false, NULL);
        readimagefile("/saved.bmp", 150, 100, 159, 109);
        snprintf(line, sizeof line, "read back %06X %ld", rgb_at(155, 105),
                 file_size("/saved.bmp"));
        report(line);
        break;
      case 'd':
        writeimagefile(NULL, 0, 0, 9, 9, false, NULL);
        report("saved");
        break;
      case 'o':
        readimagefile(NULL, 0, 0, 199, 149);
        snprintf(line, sizeof line, "opened %06X", rgb_at(10, 10));
        report(line);
        break;
      case 'p':
        printimage("Desk print", 2.0, 0.75, 0.75, 0, 0, 199, 149, false, NULL);
        report("printed");
        break;
      case 'm':
        snprintf(line, sizeof line, "answer %d", MessageBox(NULL, "Go on?", "Question", MB_YESNO));
        report(line);
        break;
      case 'e':
        showerrorbox("Something failed");
        report("error box closed");
        break;
      case 't':
        sound(1000);
        report("tone");
        break;
    }
  }
  closegraph();
  return 0;
}
