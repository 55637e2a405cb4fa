/* Compiled, not run: dibutil.h in C, alone and beside graphics.h, with every call. */
#include <dibutil.h>
#include <graphics.h>

/* Uses dibutil.h from C and adds the results into one int, so each value must have a type C can
   add or compare. */
int dibutil_check_c(void);
int dibutil_check_c(void) {
  /* Positional order fixes the meaning: size 40, width 2, height 2, one plane, 24 bits,
     uncompressed. */
  BITMAPINFOHEADER header = {40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  PALETTEENTRY entry = {1, 2, 3, 0};
  HBITMAP bitmap = CreateDDB(2, 2);
  HPALETTE palette = CreatePaletteFromEntries(&entry, 1);
  HDIB dib = CreateDIB(2, 2, 8);
  void* bits = LockDIB(dib);
  /* The measuring calls take the locked pointer, while UnlockDIB and DIBBlockSize below take the
     handle. */
  int sum = DIBWidth(bits) + DIBHeight(bits) + PaletteSize(bits) + DIBNumColors(bits);
  HDIBFILE file = OpenDIBFile("x.bmp");
  HDIB read = ReadDIBFile(file);
  /* Comparing with NULL turns a pointer result into 0 or 1, which the sum can take. */
  sum += FindDIBBits(bits) != NULL;
  sum += (int)UnlockDIB(dib) + (int)DIBBlockSize(dib) + DDBWidth(bitmap) + DDBHeight(bitmap);
  sum += DDBBits(bitmap) != NULL;
  sum += (int)PaletteEntryCount(palette) + (int)GetPaletteColors(palette, 0, 1, &entry);
  sum += CreateDIBPalette(dib) != NULL;
  sum += DIBToBitmap(dib, palette) != NULL;
  sum += BitmapToDIB(bitmap, NULL) != NULL;
  sum += PalEntriesOnDevice(NULL) + (GetSystemPalette() != NULL);
  sum += AllocRoomForDIB(header, bitmap) != NULL;
  sum += ChangeDIBFormat(dib, 4, BI_RLE4) != NULL;
  sum += ChangeBitmapFormat(bitmap, 8, BI_RLE8, palette) != NULL;
  sum += SaveDIB(dib, "y.bmp") + DestroyDIB(read) + (LoadDIB("y.bmp") != NULL);
  CloseDIBFile(file);
  DeletePalette(palette);
  DeleteDDB(bitmap);
  return sum + DIB_SAVE_OK + DIB_SAVE_BAD_DIB + DIB_SAVE_NO_FILE + DIB_SAVE_NO_DIB;
}
