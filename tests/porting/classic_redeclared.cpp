// An old C++ program that redeclares calls with the classic signatures, without const, as the
// headers of the classic compilers had them, and calls them with char* and int* arguments.
// These must link and draw. Ends with status 0 when they did.
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// A char array or int array argument matches these non-const parameters exactly, which beats a
// conversion to a const pointer. The calls below therefore pick these declarations, and the
// program links only if each one called has a definition.
void outtextxy(int x, int y, char* textstring);
void outtext(char* textstring);
int textwidth(char* textstring);
int textheight(char* textstring);
int initwindow(int width, int height, char* title, int left, int top, bool dbflag, bool closeflag);
void initgraph(int* graphdriver, int* graphmode, char* pathtodriver);
void fillpoly(int numpoints, int* polypoints);
void drawpoly(int numpoints, int* polypoints);
void setfillpattern(char* upattern, int color);
void putimage(int left, int top, void* bitmap, int op);
void setallpalette(struct palettetype* palette);
int installuserfont(char* name);
int installuserdriver(char* name, int (*detect)(void));

// A failed check is counted and the run goes on, so one run reports all the failures; main turns
// the count into the exit status.
static int failures = 0;
static void check(bool ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

// Both corners are inclusive. Searching a box avoids depending on which pixels the font sets.
static bool any_pixel(int left, int top, int right, int bottom, int color) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (getpixel(x, y) == color) return true;
  return false;
}

int main() {
  char title[] = "redeclared";
  int window = initwindow(200, 150, title, 0, 0, false, true);
  check(window >= 0, "initwindow(char*)");

  char hello[] = "Hello";
  check(textwidth(hello) > 0 && textheight(hello) > 0, "textwidth/textheight(char*)");
  setcolor(WHITE);
  outtextxy(5, 5, hello);
  check(any_pixel(5, 5, 5 + textwidth(hello), 5 + textheight(hello), WHITE), "outtextxy(char*)");
  moveto(5, 40);
  outtext(hello);
  check(getx() == 5 + textwidth(hello), "outtext(char*) moves the position");

  // Corners as x, y pairs: at x = 110 the slanted edge is at y = 20 and the base at y = 60, so the
  // probe (110, 50) lies inside.
  int triangle[] = {100, 10, 150, 60, 100, 60};
  setfillstyle(SOLID_FILL, RED);
  fillpoly(3, triangle);
  check(getpixel(110, 50) == RED, "fillpoly(int*)");
  int open_line[] = {10, 100, 60, 100};
  setcolor(GREEN);
  drawpoly(2, open_line);
  check(getpixel(30, 100) == GREEN, "drawpoly(int*)");

  char pattern[8];
  // With every bit set the pattern has no gaps, so any pixel inside the bar must be BLUE.
  memset(pattern, 0xFF, sizeof pattern);
  setfillpattern(pattern, BLUE);
  bar(160, 100, 190, 130);
  check(getpixel(170, 110) == BLUE, "setfillpattern(char*)");

  // The 10 x 10 block lies wholly inside the blue bar; the probe (12, 122) is its pixel (2, 2),
  // copied from (162, 102).
  void* block = malloc(imagesize(160, 100, 169, 109));
  getimage(160, 100, 169, 109, block);
  putimage(10, 120, block, COPY_PUT);
  free(block);
  check(getpixel(12, 122) == BLUE, "putimage(void*)");

  struct palettetype palette;
  getpalette(&palette);
  setallpalette(&palette);
  char font_file[] = "LITT.CHR";
  check(installuserfont(font_file) == grError, "installuserfont(char*)");
  char driver_file[] = "SVGA256";
  check(installuserdriver(driver_file, NULL) == grError, "installuserdriver(char*)");

  closegraph();
  int driver = DETECT, mode = 0;
  char path[] = "";
  initgraph(&driver, &mode, path);
  check(graphresult() == grOk && getmaxx() == 639, "initgraph(char*)");
  closegraph();
  if (failures == 0) printf("classic signatures: ok\n");
  return failures == 0 ? 0 : 1;
}
