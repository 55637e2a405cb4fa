/* Built against the installed library (statically too) and run headless: opens a window, draws,
   saves it as a PNG file and prints it. The PNG goes to the path given first, the print where
   RASTELLE_PRINTER says (pdf:PATH for a PDF file). Exits with 0 when the window opened and the
   drawing reads back; the files are checked by whoever runs it. */
#include <graphics.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: draw_save_print PNG\n");
    return 2;
  }
  if (initwindow(200, 150, "Static") < 0) return 1;
  setfillstyle(SOLID_FILL, RED);
  bar(20, 20, 120, 100);
  if (getpixel(50, 50) != RED) return 1;
  writeimagefile(argv[1], 0, 0, 199, 149, false, (HWND)0);
  printimage("Static", 2.0, 0.75, 0.75, 0, 0, 199, 149, false, (HWND)0);
  closegraph(ALL_WINDOWS);
  return 0;
}
