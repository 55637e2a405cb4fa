/* The calls that C++ gives default arguments, called in C with their short argument lists: each
   form must reach the library with the defaults filled in. Run headless with a PDF printer; ends
   with status 0 when every call did what its full form does. */
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void check(int ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    exit(1);
  }
}

static long file_size(const char* path) {
  FILE* f = fopen(path, "rb");
  long size = -1;
  if (f == NULL) return -1;
  if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
  fclose(f);
  return size;
}

/* Whether two files hold the same bytes. */
static int same_files(const char* a, const char* b) {
  FILE* fa = fopen(a, "rb");
  FILE* fb = fopen(b, "rb");
  int same = fa != NULL && fb != NULL;
  while (same) {
    const int ca = fgetc(fa), cb = fgetc(fb);
    same = ca == cb;
    if (ca == EOF) break;
  }
  if (fa != NULL) fclose(fa);
  if (fb != NULL) fclose(fb);
  return same;
}

int main(void) {
  char folder[] = "/tmp/rastelle-short-forms-XXXXXX";
  char whole[64], full[64], corner[64], printed[80];
  check(mkdtemp(folder) != NULL, "scratch folder");
  snprintf(whole, sizeof whole, "%s/whole.bmp", folder);
  snprintf(full, sizeof full, "%s/full.bmp", folder);
  snprintf(corner, sizeof corner, "%s/corner.bmp", folder);
  snprintf(printed, sizeof printed, "pdf:%s/printed.pdf", folder);
  setenv("RASTELLE_PRINTER", printed, 1);

  initwindow(40, 30, "short forms");
  setmousequeuestatus(WM_MOUSEMOVE);
  putpixel(0, 0, RED);
  putpixel(39, 29, YELLOW);

  /* The short form writes what the full form with the defaults writes. */
  writeimagefile(whole);
  (writeimagefile)(full, 0, 0, 2147483647, 2147483647, true, NULL);
  check(file_size(whole) > 54 && same_files(whole, full), "writeimagefile(name)");
  writeimagefile(corner, 0, 0, 9, 9);
  check(file_size(corner) == 54 + 32 * 10, "writeimagefile(name, l, t, r, b)");

  /* Page 0 gets the short forms, page 1 the full forms with the defaults. */
  cleardevice();
  readimagefile(whole);
  readimagefile(corner, 30, 20);
  setactivepage(1);
  cleardevice();
  (readimagefile)(whole, 0, 0, 2147483647, 2147483647);
  (readimagefile)(corner, 30, 20, 2147483647, 2147483647);
  {
    int page0[40][30], x, y, same = 1;
    setactivepage(0);
    for (x = 0; x < 40; ++x)
      for (y = 0; y < 30; ++y)
        page0[x][y] = getpixel(x, y);
    setactivepage(1);
    for (x = 0; x < 40; ++x)
      for (y = 0; y < 30; ++y)
        same = same && page0[x][y] == getpixel(x, y);
    check(same && page0[0][0] == RED, "readimagefile(name) and readimagefile(name, left, top)");
    setactivepage(0);
  }

  printimage("Short");
  check(file_size(printed + 4) > 0, "printimage(title) prints");
  remove(printed + 4);
  printimage();
  check(file_size(printed + 4) > 0, "printimage() prints");

  remove(whole);
  remove(full);
  remove(corner);
  remove(printed + 4);
  rmdir(folder);
  closegraph();
  printf("short forms: ok\n");
  return 0;
}
