/*
 * dibutil.h — Rastelle's device-independent bitmaps (DIBs) and BMP files.
 *
 * A packed DIB is one memory block holding, back to back, a header, a colour table and the pixel
 * bits, exactly as they follow the 14-byte file header in a BMP file. The header is either the
 * 40-byte info form (first 32-bit word 40) or, for any other first word, the 12-byte core form.
 * Rows are stored bottom row first, each padded to a multiple of 4 bytes; colour-table entries
 * are 4 bytes (blue, green, red, 0) in the info form and 3 bytes (blue, green, red) in the core
 * form. All fields are little-endian.
 *
 * A device-dependent bitmap (HBITMAP) is a picture in the screen's own format: 32-bit pixels
 * laid out in memory as blue, green, red and one byte that carries no colour, rows top to bottom
 * without padding. "The screen" of these calls is a true-colour device of 32 bits per pixel.
 *
 * Handles are owned by the caller of the call that returned them: free DIBs with DestroyDIB,
 * bitmaps with DeleteDDB, palettes with DeletePalette and files with CloseDIBFile. No call frees
 * or keeps a handle it is given. Every call accepts a null handle and then answers its failure
 * value. A handle must not be used by two threads at once; distinct handles are independent.
 * Allocation is bounded: a DIB block is at most 1 GiB, a bitmap at most 2^28 pixels.
 *
 * Valid C99/C11 and C++.
 */
#ifndef RASTELLE_DIBUTIL_H
#define RASTELLE_DIBUTIL_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define DIB_API __attribute__((visibility("default")))
#else
#define DIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Types -------------------------------------------------------------------------------- */

/* A movable memory block holding a packed DIB. */
typedef struct RastelleDIBBlock* HDIB;
/* A device-dependent bitmap: 32-bit pixels in the screen's format. */
typedef struct RastelleBitmap* HBITMAP;
/* A logical palette: a list of colours. */
typedef struct RastellePalette* HPALETTE;
/* A device context. Rastelle hands none out; NULL stands for the screen. */
typedef struct RastelleDeviceContext* HDC;
/* A BMP file opened for reading. */
typedef struct RastelleDIBFile* HDIBFILE;

/* Compression values of biCompression. */
#define BI_RGB 0u
#define BI_RLE8 1u
#define BI_RLE4 2u

/* The 40-byte info header, field for field (it is never copied to or from memory as a whole). */
typedef struct {
  uint32_t biSize;         /* 40 */
  int32_t biWidth;         /* pixels */
  int32_t biHeight;        /* pixels; rows are stored bottom row first */
  uint16_t biPlanes;       /* 1 */
  uint16_t biBitCount;     /* bits per pixel */
  uint32_t biCompression;  /* BI_RGB, BI_RLE8 or BI_RLE4 */
  uint32_t biSizeImage;    /* bytes of pixel bits; may be 0 for BI_RGB */
  int32_t biXPelsPerMeter; /* 0 in DIBs made here */
  int32_t biYPelsPerMeter; /* 0 in DIBs made here */
  uint32_t biClrUsed;      /* colour-table entries; 0 = 2, 16 or 256 for 1, 4 or 8 bits */
  uint32_t biClrImportant; /* 0 in DIBs made here */
} BITMAPINFOHEADER;

/* One colour of a logical palette. */
typedef struct {
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags; /* 0 in palettes made here */
} PALETTEENTRY;

/* ---- Memory blocks ------------------------------------------------------------------------ */

/* The address of the block's bytes, valid until the matching UnlockDIB; NULL for a null handle.
   Locks nest: each LockDIB needs one UnlockDIB. A locked block keeps its address.
   Example: BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)LockDIB(dib); */
DIB_API void* LockDIB(HDIB dib);
/* Undoes one LockDIB. Returns the number of locks still held (0 once unlocked).
   Example: UnlockDIB(dib); */
DIB_API unsigned UnlockDIB(HDIB dib);
/* The size of the block in bytes; 0 for a null handle.
   Example: size_t bytes = DIBBlockSize(dib); */
DIB_API size_t DIBBlockSize(HDIB dib);

/* ---- Bitmaps ------------------------------------------------------------------------------ */

/* A new black width x height bitmap (0 x 0 is allowed), or NULL when a size is negative, the
   area exceeds 2^28 pixels or memory is short.
   Example: HBITMAP picture = CreateDDB(64, 48); */
DIB_API HBITMAP CreateDDB(int width, int height);
/* Frees a bitmap; NULL is ignored.
   Example: DeleteDDB(picture); */
DIB_API void DeleteDDB(HBITMAP bitmap);
/* Width and height in pixels; 0 for NULL.
   Example: int w = DDBWidth(picture), h = DDBHeight(picture); */
DIB_API int DDBWidth(HBITMAP bitmap);
DIB_API int DDBHeight(HBITMAP bitmap);
/* The pixels, width x height 32-bit words, row after row from the top, each word 0x00RRGGBB
   (in memory: blue, green, red, unused); NULL for NULL or an empty bitmap. The top byte is
   ignored when a bitmap is converted and is 0 in bitmaps made from DIBs.
   Example: DDBBits(picture)[0] = 0x00FF0000;  // the top-left pixel red */
DIB_API uint32_t* DDBBits(HBITMAP bitmap);

/* ---- Palettes ----------------------------------------------------------------------------- */

/* A new palette of count colours (1 to 65535) copied from entries, or NULL.
   Example: PALETTEENTRY grey[2] = {{0, 0, 0, 0}, {128, 128, 128, 0}};
            HPALETTE p = CreatePaletteFromEntries(grey, 2); */
DIB_API HPALETTE CreatePaletteFromEntries(const PALETTEENTRY* entries, unsigned count);
/* Frees a palette; NULL is ignored.
   Example: DeletePalette(p); */
DIB_API void DeletePalette(HPALETTE palette);
/* The number of colours; 0 for NULL.
   Example: unsigned n = PaletteEntryCount(p); */
DIB_API unsigned PaletteEntryCount(HPALETTE palette);
/* Copies up to count colours from index start into entries; returns how many were copied.
   Example: PALETTEENTRY first; GetPaletteColors(p, 0, 1, &first); */
DIB_API unsigned GetPaletteColors(HPALETTE palette, unsigned start, unsigned count,
                                  PALETTEENTRY* entries);

/* ---- DIB memory utilities ----------------------------------------------------------------- */

/* A new blank DIB in the info form: bit counts of 1 or less give 1 bit, 2-4 give 4, 5-8 give 8,
   9-24 give 24, above 24 give 4. The colour table (2, 16 or 256 entries) is all black, the bits
   all 0, biCompression to biClrImportant 0. NULL when width or height exceeds 2^31 - 1, the
   block would exceed 1 GiB, or memory is short.
   Example: HDIB dib = CreateDIB(320, 200, 8); */
DIB_API HDIB CreateDIB(uint32_t width, uint32_t height, uint16_t bit_count);

/* The measuring calls take the address of a locked packed DIB (LockDIB) and read its header
   only; NULL gives NULL or 0. */
/* The address of the pixel bits: the DIB + header size (40, or 12 for the core form) + palette
   size.
   Example: unsigned char* bits = (unsigned char*)FindDIBBits(LockDIB(dib)); */
DIB_API void* FindDIBBits(const void* dib);
/* biWidth / biHeight of the info form, or the 16-bit bcWidth / bcHeight of the core form.
   A negative height marks a DIB stored top row first.
   Example: void* packed = LockDIB(dib); int32_t w = DIBWidth(packed), h = DIBHeight(packed); */
DIB_API int32_t DIBWidth(const void* dib);
DIB_API int32_t DIBHeight(const void* dib);
/* Bytes of the colour table: colour count x 4 (info form) or x 3 (core form), as a 16-bit value
   that wraps (biClrUsed 16384 gives 0).
   Example: uint16_t table_bytes = PaletteSize(LockDIB(dib)); */
DIB_API uint16_t PaletteSize(const void* dib);
/* Entries of the colour table: biClrUsed when the info form gives one, otherwise 2, 16 or 256
   for 1, 4 or 8 bits and 0 for every other bit count; as a 16-bit value.
   Example: uint16_t colours = DIBNumColors(LockDIB(dib)); */
DIB_API uint16_t DIBNumColors(const void* dib);

/* A palette of the DIB's colour table, or NULL for a DIB without one (24 bits, say) or one
   whose table does not fit in its block.
   Example: HPALETTE colours = CreateDIBPalette(dib); */
DIB_API HPALETTE CreateDIBPalette(HDIB dib);
/* A bitmap of the DIB's picture, or NULL. Reads 1-, 4-, 8-, 16- (5-5-5), 24- and 32-bit BI_RGB
   DIBs, top-down ones (negative height) too, bottom-up BI_RLE8 and BI_RLE4 DIBs, and core-form
   DIBs of 1, 4, 8 and 24 bits. Colour indexes beyond the colour table give black, and so do
   pixels that an RLE stream skips or leaves out. The palette may be NULL: on a true-colour
   screen it does not change the picture. NULL for a DIB whose colour table or bits do not fit
   its block, a width of 0 or less, a height of 0, more than 2^28 pixels, or another format.
   Example: HBITMAP picture = DIBToBitmap(dib, NULL); */
DIB_API HBITMAP DIBToBitmap(HDIB dib, HPALETTE palette);
/* A new 24-bit BI_RGB DIB of the bitmap (the screen's bitmaps have 32 bits per pixel), rows
   padded to 4 bytes, biSizeImage filled in; NULL for a null or empty bitmap. The palette may be
   NULL; a 24-bit DIB has no colour table, so it changes nothing.
   Example: HDIB dib = BitmapToDIB(picture, NULL); */
DIB_API HDIB BitmapToDIB(HBITMAP bitmap, HPALETTE palette);
/* The number of colours the device shows at once: 1 << (bits per pixel x planes) with the shift
   count taken modulo 32. Every device of Rastelle has 32 bits per pixel, so this is 1.
   Example: int shown = PalEntriesOnDevice(NULL);  // 1 */
DIB_API int PalEntriesOnDevice(HDC device);
/* A new palette of the screen's hardware palette: PalEntriesOnDevice entries, that is one
   entry, black (0, 0, 0, flags 0), since a true-colour screen has no hardware palette. The
   caller owns it (DeletePalette); the library keeps no reference.
   Example: HPALETTE system = GetSystemPalette(); */
DIB_API HPALETTE GetSystemPalette(void);
/* A block for the bitmap in the header's format: the header copied in and completed (biSizeImage
   set to the size of the bits: the row size x height for BI_RGB, the encoded size for the RLE
   formats), room for the colour table (PaletteSize of the header) and the bits. The colour table
   and bits are not filled. NULL for a null bitmap, a header that is not the 40-byte info form,
   a format other than 1, 4, 8 or 24 bits BI_RGB, 8 bits BI_RLE8 or 4 bits BI_RLE4, or a block
   over 1 GiB.
   Example: HDIB room = AllocRoomForDIB(header, picture); */
DIB_API HDIB AllocRoomForDIB(BITMAPINFOHEADER header, HBITMAP bitmap);
/* A new DIB of the same picture in another format; the given DIB is left as it was. Accepted
   (bit count, compression) pairs: (1, BI_RGB), (4, BI_RGB), (4, BI_RLE4), (8, BI_RGB),
   (8, BI_RLE8), (24, BI_RGB), (0, BI_RLE4) for a 4-bit DIB, (0, BI_RLE8) for an 8-bit DIB and
   (0, BI_RGB) for the current bit count. The new colour table comes from the DIB's own (see
   ChangeBitmapFormat for how), so a DIB without colour table (24 bits) cannot be converted:
   NULL, as for every other pair.
   Example: HDIB packed = ChangeDIBFormat(dib, 8, BI_RLE8); */
DIB_API HDIB ChangeDIBFormat(HDIB dib, uint16_t bit_count, uint32_t compression);
/* A new DIB of the bitmap in the given format: the pairs of ChangeDIBFormat, except that bit
   count 0 takes (0, BI_RLE4) as 4 bits and (0, BI_RLE8) as 8 bits and refuses (0, BI_RGB).
   The colour table of 1-, 4- and 8-bit DIBs comes from the palette:
   - a palette given: its first 2, 16 or 256 colours in order (missing entries black);
   - no palette (NULL), the default palette of 20 classic colours: black, dark red (128, 0, 0),
     dark green (0, 128, 0), dark yellow (128, 128, 0), dark blue (0, 0, 128), dark magenta
     (128, 0, 128), dark cyan (0, 128, 128), light grey (192, 192, 192), money green
     (192, 220, 192), sky blue (166, 202, 240), cream (255, 251, 240), medium grey
     (160, 160, 164), dark grey (128, 128, 128), red, green, yellow, blue, magenta, cyan and
     white (full intensities). 1 bit gets black and white; 4 bits the sixteen colours without
     money green, sky blue, cream and medium grey, in the order above; 8 bits the first ten
     colours at entries 0-9, the last ten at 246-255, and black in between.
   Each pixel takes the nearest colour (least squared RGB distance, the lowest index on a tie)
   among the entries that came from the palette, so pictures whose colours are all in the table
   convert exactly.
   Example: HDIB four_bit = ChangeBitmapFormat(picture, 4, BI_RGB, NULL); */
DIB_API HDIB ChangeBitmapFormat(HBITMAP bitmap, uint16_t bit_count, uint32_t compression,
                                HPALETTE palette);

/* ---- BMP files ---------------------------------------------------------------------------- */

/* Result codes of SaveDIB. */
#define DIB_SAVE_OK 0
#define DIB_SAVE_BAD_DIB 3 /* the block holds no DIB that can be written; no file touched */
#define DIB_SAVE_NO_FILE 4 /* the file cannot be created or written */
#define DIB_SAVE_NO_DIB 20 /* the handle is NULL; no file touched */

/* Writes the DIB as a BMP file: the 14-byte file header ("BM", file size, 0, 0, offset of the
   bits), then the DIB. Only DIBs with the 40-byte info header are written. For BI_RGB DIBs the
   image size (row size x height) is stored into the DIB's own biSizeImage first; RLE DIBs keep
   theirs. The file is written beside the target under a temporary name and renamed over it only
   when every byte reached the disk, so a failed save leaves an existing file as it was; a file
   that exists without write permission is not replaced (4). Returns DIB_SAVE_OK (0), or 3, 4 or
   20 as above.
   Example: if (SaveDIB(dib, "picture.bmp") != DIB_SAVE_OK) showerrorbox("not saved"); */
DIB_API uint16_t SaveDIB(HDIB dib, const char* file_name);
/* Frees the DIB's block (NULL is ignored); returns 0.
   Example: DestroyDIB(dib); */
DIB_API uint16_t DestroyDIB(HDIB dib);
/* Opens a regular file for ReadDIBFile, or NULL (missing, unreadable, not a regular file).
   Example: HDIBFILE file = OpenDIBFile("picture.bmp"); */
DIB_API HDIBFILE OpenDIBFile(const char* file_name);
/* Closes a file from OpenDIBFile; NULL is ignored.
   Example: CloseDIBFile(file); */
DIB_API void CloseDIBFile(HDIBFILE file);
/* Reads a BMP file from its current position (normally its start; bfOffBits counts from there)
   into a new DIB with the 40-byte info header, or NULL. A biClrUsed of 0 comes back as the
   colour count (2, 16 or 256 for 1, 4 or 8 bits), and a biSizeImage of 0 as the image size.
   Larger info headers (version 4 and 5) are read as the 40-byte form, the colour table taken
   from behind the whole header. NULL for anything that is not a complete BMP file that the DIB
   calls can use: no "BM", a core (12-byte) or shorter header, a bit count other than 1, 4, 8,
   16, 24 or 32, a compression other than BI_RGB, BI_RLE8 at 8 bits or BI_RLE4 at 4 bits, a
   negative width, a top-down RLE picture, more colours than the bit count allows (more than
   256 above 8 bits), a biSizeImage too small for the rows of a BI_RGB picture, or a colour
   table or bits that the file does not hold in full. Nothing larger than the file is
   allocated. The file stays open; its position is left wherever the reads ended.
   Example: HDIB dib = ReadDIBFile(file); */
DIB_API HDIB ReadDIBFile(HDIBFILE file);
/* Opens the named file and reads it with ReadDIBFile, showing the busy cursor meanwhile. A file
   that cannot be opened shows "File not found" in an error box and gives NULL; a file that is
   not an acceptable BMP file gives NULL without a message.
   Example: HDIB dib = LoadDIB("picture.bmp"); */
DIB_API HDIB LoadDIB(const char* file_name);

#ifdef __cplusplus
}
#endif

#endif /* RASTELLE_DIBUTIL_H */
