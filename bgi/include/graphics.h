/*
 * graphics.h — Rastelle, the BGI graphics interface for Linux.
 *
 * Every call acts on the current window (see initwindow and setcurrentwindow). Coordinates are
 * pixels relative to the current viewport's top-left corner, y growing downwards. A colour is
 * either a BGI colour number 0-15 (an entry of the process-wide palette) or an RGB colour made
 * with COLOR(r, g, b). A call that needs a window when there is none prints its name and
 * "Drawing operation was attempted when there was no current window." and ends the program: with
 * status 1 when the last initwindow (or initgraph) could not open its window, else with status 0.
 * getch and kbhit need none: with no window open they read the terminal (conio.h).
 *
 * The Windows calls that came with graphics.h on Windows (GetAsyncKeyState, Sleep, GetTickCount,
 * GetSystemMetrics, MessageBox, Beep, PlaySound) are declared too, by rastelle_windows.h; define
 * RASTELLE_NO_WINDOWS_CALLS before the #include to leave them out.
 *
 * Valid C99/C11 and C++, and C89/C90 with GCC or Clang. Calls with default arguments in C++
 * (initwindow, closegraph, setmousequeuestatus, readimagefile, writeimagefile, printimage) take
 * the same shorter argument lists in C; the link names stay the plain ones.
 */
#ifndef RASTELLE_GRAPHICS_H
#define RASTELLE_GRAPHICS_H

/* In C89/C90 the header relies on two things of C99 that GCC and Clang take there too: bool
   (_Bool, the library's own type for its flags) and the variadic macros below; it says so to
   the compiler, so that -std=c89 -pedantic stays quiet. An empty macro argument is C99 alone:
   a C89 program writes closegraph(ALL_WINDOWS) where C99 takes closegraph(). */
#if defined(__GNUC__) && !defined(__cplusplus) && \
    (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L)
#define RASTELLE_C89 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvariadic-macros"
#ifdef __clang__
#pragma clang diagnostic ignored "-Wc99-extensions"
#endif
#endif

#include "rastelle_stdlib.h" /* itoa, random(n), randomize: the classic stdlib.h calls */
#ifndef RASTELLE_NO_WINDOWS_CALLS
/* GetAsyncKeyState, Sleep, GetSystemMetrics, MessageBox, Beep, PlaySound ... */
#include "rastelle_windows.h"
#endif

#ifdef __cplusplus
#include <sstream>
#define BGI_EXTERN_C_BEGIN extern "C" {
#define BGI_EXTERN_C_END }
#define BGI_DEFAULT(value) = value
#else
#include <stdbool.h>
#define BGI_EXTERN_C_BEGIN
#define BGI_EXTERN_C_END
#define BGI_DEFAULT(value)
#endif

#if defined(__GNUC__)
#define BGI_API __attribute__((visibility("default")))
#else
#define BGI_API
#endif

/* ---- Numbers ------------------------------------------------------------------------------ */
/* The tables of numbers and records read best as they are laid out here. */
/* clang-format off */

/* Colour numbers of the default palette (conio.h names the same ones for its text colours). */
#ifndef RASTELLE_COLOR_NAMES
#define RASTELLE_COLOR_NAMES
enum colors {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
#endif
#define MAXCOLORS 15

/* EGA colour numbers (0-63) of the default palette, as setpalette and getpalette use them. */
enum EGA_colors {
  EGA_BLACK = 0, EGA_BLUE = 1, EGA_GREEN = 2, EGA_CYAN = 3, EGA_RED = 4, EGA_MAGENTA = 5,
  EGA_BROWN = 20, EGA_LIGHTGRAY = 7, EGA_DARKGRAY = 56, EGA_LIGHTBLUE = 57, EGA_LIGHTGREEN = 58,
  EGA_LIGHTCYAN = 59, EGA_LIGHTRED = 60, EGA_LIGHTMAGENTA = 61, EGA_YELLOW = 62, EGA_WHITE = 63
};

/* Line styles and widths (setlinestyle). */
enum line_styles { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

/* Fill styles (setfillstyle, setfillpattern). */
enum fill_styles {
  EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
  HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL
};

/* Put operations (putimage) and write modes (setwritemode: COPY_PUT and XOR_PUT). */
enum putimage_ops { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };

/* Fonts, directions and justifications (settextstyle, settextjustify). */
enum font_names {
  DEFAULT_FONT, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT, SCRIPT_FONT,
  SIMPLEX_FONT, TRIPLEX_SCR_FONT, COMPLEX_FONT, EUROPEAN_FONT, BOLD_FONT
};
enum text_directions { HORIZ_DIR, VERT_DIR };
#define USER_CHAR_SIZE 0
enum text_justifications {
  LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2
};

/* Drivers and modes (initgraph). Every window answers as VGA in its 640 x 480 mode. */
enum graphics_drivers {
  CURRENT_DRIVER = -1, DETECT = 0, CGA, MCGA, EGA, EGA64, EGAMONO, IBM8514, HERCMONO, ATT400,
  VGA, PC3270
};
enum graphics_modes {
  CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3, CGAHI = 4,
  MCGAC0 = 0, MCGAC1 = 1, MCGAC2 = 2, MCGAC3 = 3, MCGAMED = 4, MCGAHI = 5,
  EGALO = 0, EGAHI = 1, EGA64LO = 0, EGA64HI = 1, EGAMONOHI = 3,
  HERCMONOHI = 0, ATT400C0 = 0, ATT400C1 = 1, ATT400C2 = 2, ATT400C3 = 3, ATT400MED = 4,
  ATT400HI = 5, VGALO = 0, VGAMED = 1, VGAHI = 2, PC3270HI = 0, IBM8514LO = 0, IBM8514HI = 1
};

/* Error codes (graphresult, grapherrormsg). */
enum graphics_errors {
  grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3, grInvalidDriver = -4,
  grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7, grFontNotFound = -8, grNoFontMem = -9,
  grInvalidMode = -10, grError = -11, grIOerror = -12, grInvalidFont = -13,
  grInvalidFontNum = -14, grInvalidDeviceNum = -15
};

/* Window selectors (closegraph, getcurrentwindow), under both of their usual names. */
#define WIN_SELECT_CURRENT (-1)
#define WIN_SELECT_ALL (-2)
#define WIN_SELECT_NONE (-3)
#define CURRENT_WINDOW WIN_SELECT_CURRENT
#define ALL_WINDOWS WIN_SELECT_ALL
#define NO_CURRENT_WINDOW WIN_SELECT_NONE

/* Second byte of the special keys that getch returns after a 0. */
#define KEY_HOME 71
#define KEY_UP 72
#define KEY_PGUP 73
#define KEY_LEFT 75
#define KEY_CENTER 76
#define KEY_RIGHT 77
#define KEY_END 79
#define KEY_DOWN 80
#define KEY_PGDN 81
#define KEY_INSERT 82
#define KEY_DELETE 83
#define KEY_F1 59
#define KEY_F2 60
#define KEY_F3 61
#define KEY_F4 62
#define KEY_F5 63
#define KEY_F6 64
#define KEY_F7 65
#define KEY_F8 66
#define KEY_F9 67

/* Mouse event kinds, named after their message numbers. */
#ifndef WM_MOUSEMOVE
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#endif

/* Colour values: an RGB colour made by the library carries 0x03 in its top byte. */
#define RED_VALUE(v) ((int)((v) & 0xFF))
#define GREEN_VALUE(v) ((int)(((v) >> 8) & 0xFF))
#define BLUE_VALUE(v) ((int)(((v) >> 16) & 0xFF))
#define IS_BGI_COLOR(v) ((unsigned)(v) <= 15u)
#define IS_RGB_COLOR(v) ((unsigned)(v) > 15u)

/* ---- Records ------------------------------------------------------------------------------ */

struct arccoordstype { int x, y, xstart, ystart, xend, yend; };
struct linesettingstype { int linestyle; unsigned upattern; int thickness; };
struct fillsettingstype { int pattern; int color; };
struct viewporttype { int left, top, right, bottom; int clip; };
struct textsettingstype { int font, direction, charsize, horiz, vert; };
struct palettetype { unsigned char size; signed char colors[MAXCOLORS + 1]; };
/* clang-format on */

#ifndef __cplusplus
typedef struct arccoordstype arccoordstype;
typedef struct linesettingstype linesettingstype;
typedef struct fillsettingstype fillsettingstype;
typedef struct viewporttype viewporttype;
typedef struct textsettingstype textsettingstype;
typedef struct palettetype palettetype;
#endif

BGI_EXTERN_C_BEGIN

/* ---- Windows ------------------------------------------------------------------------------ */

/* Opens a window with a width x height drawing area on a thread of its own and makes it the
   current window. An empty title gives a window without caption bar that drags by its frame.
   double_buffer draws into page 1 while page 0 is shown; close_exits makes the close button end
   the program with status 0 (otherwise the button does nothing). Returns the window number
   (0, 1, 2, ... in order of creation, never reused), or -1 when no window could be opened: a
   side below 0 or above 32767, no display (the message on stderr says what to do), or no
   memory. A null title is the empty title. In C the last five arguments may be left out.
   Example: int window = initwindow(640, 480, "Game"); */
BGI_API int initwindow(int width, int height, const char* title BGI_DEFAULT("Rastelle"),
                       int left BGI_DEFAULT(0), int top BGI_DEFAULT(0),
                       bool double_buffer BGI_DEFAULT(false), bool close_exits BGI_DEFAULT(true));
/* Closes a window, the current one (CURRENT_WINDOW) or all of them (ALL_WINDOWS, the default).
   Closed and unknown numbers are ignored. Closing the current window leaves no current window:
   a drawing call then ends the program, as every call does without a window, until
   setcurrentwindow picks another open window. In C the argument may be left out.
   Example: closegraph(); */
BGI_API void closegraph(int window BGI_DEFAULT(ALL_WINDOWS));
/* The current window's number, or NO_CURRENT_WINDOW (-3) when there is none.
   Example: int mine = getcurrentwindow(); */
BGI_API int getcurrentwindow(void);
/* Makes an open window current; any other number is ignored.
   Example: setcurrentwindow(second); */
BGI_API void setcurrentwindow(int window);
/* Shows a message box titled "Error" (also written to stderr); null shows the last system error.
   Without a display the message goes to stderr alone.
   Example: showerrorbox("cannot read the level file"); */
BGI_API void showerrorbox(const char* message);

/* ---- Keyboard, mouse and time ------------------------------------------------------------- */

/* The next byte typed into the current window, waiting for one. A special key comes as 0, then
   its KEY_ code; other keys as one byte of the Windows-1252 set (-128..-1 for bytes above 127).
   F10, F11, F12 and keys held with Alt give nothing. Keys typed into another window wait there
   until it is made current. With no window open at all, the keys typed into the terminal, in
   the same bytes (conio.h says more).
   Example: if (getch() == 0 && getch() == KEY_UP) y -= 10; */
BGI_API int getch(void);
/* 1 when the current window has a typed byte waiting, else 0. Never waits. With no window open,
   the terminal's (conio.h).
   Example: while (!kbhit()) { step(); delay(20); } */
BGI_API int kbhit(void);
/* Pauses the caller for ms milliseconds (0 or less returns at once); windows keep repainting.
   Example: delay(100); */
BGI_API void delay(int ms);

/* True when an event of that kind (WM_MOUSEMOVE ... WM_XBUTTONDBLCLK) is queued; false for
   any other kind.
   Example: if (ismouseclick(WM_LBUTTONDOWN)) getmouseclick(WM_LBUTTONDOWN, &x, &y); */
BGI_API bool ismouseclick(int kind);
/* Takes the oldest queued event of that kind; -1, -1 when there is none or the kind is
   unknown. Null pointers are not written. C++ also takes int references.
   Example: int x, y; getmouseclick(WM_LBUTTONDOWN, &x, &y); */
BGI_API void getmouseclick(int kind, int* x, int* y);
/* Drops the queued events of that kind; an unknown kind is ignored.
   Example: clearmouseclick(WM_MOUSEMOVE); */
BGI_API void clearmouseclick(int kind);
/* Position of the last mouse event of any kind, in window coordinates.
   Example: putpixel(mousex(), mousey(), YELLOW); */
BGI_API int mousex(void);
BGI_API int mousey(void);
/* Calls handler(x, y) on the window's own thread for every event of that kind; null removes it.
   The handler runs beside the program's thread: keep it short, and draw from the program.
   Example: registermousehandler(WM_LBUTTONDOWN, on_click); */
BGI_API void registermousehandler(int kind, void (*handler)(int x, int y));
/* keep_all true queues every event of that kind; false (the start) keeps only the latest. In
   C, too, the second argument may be left out (true).
   Example: setmousequeuestatus(WM_MOUSEMOVE, true); */
BGI_API void setmousequeuestatus(int kind, bool keep_all BGI_DEFAULT(true));

/* ---- Pages and refresh -------------------------------------------------------------------- */

/* The page (0-3) that drawing goes to, and the page the window shows.
   Example: int shown = getvisualpage(); */
BGI_API int getactivepage(void);
BGI_API int getvisualpage(void);
/* Pages are 0 to 3; other numbers are ignored. Drawing on a page that is not shown appears when
   setvisualpage shows it.
   Example: setactivepage(1 - getvisualpage()); draw_frame(); setvisualpage(getactivepage()); */
BGI_API void setactivepage(int page);
BGI_API void setvisualpage(int page);
/* Shows the page drawn on and draws on the other of pages 0 and 1.
   Example: draw_frame(); swapbuffers(); */
BGI_API void swapbuffers(void);
/* Repaints columns min(left,right) .. max(left,right)-1 and the same rows, when the active page
   is shown; also with automatic refresh off.
   Example: refreshbgi(0, 0, 100, 50); */
BGI_API void refreshbgi(int left, int top, int right, int bottom);
/* Repaints the whole window from the visual page, also with automatic refresh off.
   Example: refreshallbgi(); */
BGI_API void refreshallbgi(void);
/* Automatic refresh: on (the start), each drawing call on the shown page is repainted soon
   after; off, the window repaints only on refreshbgi and refreshallbgi, which makes many small
   drawing calls cheaper.
   Example: setrefreshingbgi(false); draw_scene(); refreshallbgi(); */
BGI_API bool getrefreshingbgi(void);
BGI_API void setrefreshingbgi(bool on);

/* ---- Drivers, modes, errors and sizes ----------------------------------------------------- */

/* Opens a window titled "Rastelle" of the driver's and mode's size; DETECT gives VGA, VGAHI
   (640 x 480) and stores them. A mode the driver lacks gives a 0 x 0 drawing area; an unknown
   driver a CGA-sized window and grInvalidDriver. A null pointer reads as DETECT or mode 0 and
   is not written. The path is accepted and ignored.
   Example: int driver = DETECT, mode; initgraph(&driver, &mode, ""); */
BGI_API void initgraph(int* driver, int* mode, const char* path);
/* Stores VGA and VGAHI, the driver and mode that initgraph picks for DETECT; null pointers are
   not written.
   Example: detectgraph(&driver, &mode); */
BGI_API void detectgraph(int* driver, int* mode);
/* "EGAVGA" for every window: the name of the driver it answers as.
   Example: outtext(getdrivername()); */
BGI_API char* getdrivername(void);
/* VGAHI (2): every window answers as VGA in its high mode.
   Example: int mode = getgraphmode(); */
BGI_API int getgraphmode(void);
/* The highest mode number of the VGA driver (VGAHI, 2).
   Example: for (int m = 0; m <= getmaxmode(); ++m) puts(getmodename(m)); */
BGI_API int getmaxmode(void);
/* "WIDTH*HEIGHT VGAHI" of the current window, in a buffer that the next call overwrites.
   Example: outtextxy(0, 0, getmodename(getgraphmode())); */
BGI_API char* getmodename(int mode);
/* The lowest and highest mode of a driver; -1 and -1 for an unknown one, which also makes
   graphresult report grInvalidDriver. Null pointers are not written.
   Example: int lo, hi; getmoderange(VGA, &lo, &hi); */
BGI_API void getmoderange(int driver, int* lowest, int* highest);
/* The message of an error code 0 .. -15, or null for any other code.
   Example: printf("%s\n", grapherrormsg(graphresult())); */
BGI_API char* grapherrormsg(int code);
/* The current window's last error code, which is then reset to grOk.
   Example: if (graphresult() != grOk) return 1; */
BGI_API int graphresult(void);
/* Kept for programs that leave graphics mode for the text screen: there is none, so the window
   stays as it is.
   Example: restorecrtmode(); */
BGI_API void restorecrtmode(void);
/* Puts back the default drawing state (graphdefaults) and clears the active page, as a mode
   change did; the mode number itself is ignored, since every window has the one mode.
   Example: setgraphmode(getgraphmode()); */
BGI_API void setgraphmode(int mode);
/* The aspect ratio used for circles: x / y, both 10000 at start (square pixels). Null pointers
   are not written.
   Example: int ax, ay; getaspectratio(&ax, &ay); */
BGI_API void getaspectratio(int* x, int* y);
/* Sets the stored aspect ratio that getaspectratio reports.
   Example: setaspectratio(10000, 10000); */
BGI_API void setaspectratio(int x, int y);
/* The largest drawing area a window can have on this screen (the screen less caption and
   frame), also without a window.
   Example: initwindow(getmaxwidth(), getmaxheight(), "Full"); */
BGI_API int getmaxwidth(void);
BGI_API int getmaxheight(void);
/* The current window's outer size, caption and frame included.
   Example: int w = getwindowwidth(); */
BGI_API int getwindowwidth(void);
BGI_API int getwindowheight(void);
/* Kept so that programs written for loadable drivers and fonts compile and run; every driver
   and font is built in, so nothing is ever loaded. registerbgidriver and registerbgifont accept
   the symbols below and return their driver or font number (grInvalidDriver or
   grInvalidFontNum for anything else); installuserdriver and installuserfont cannot load files
   and return grError; setgraphbufsize returns the size set before (4096 at start).
   Example: registerbgidriver(EGAVGA_driver); */
BGI_API int installuserdriver(const char* name, int (*detect)(void));
BGI_API int installuserfont(const char* name);
BGI_API int registerbgidriver(void (*driver)(void));
BGI_API int registerbgifont(void (*font)(void));
BGI_API unsigned setgraphbufsize(unsigned size);
BGI_API void CGA_driver(void);
BGI_API void EGAVGA_driver(void);
BGI_API void IBM8514_driver(void);
BGI_API void Herc_driver(void);
BGI_API void ATT_driver(void);
BGI_API void PC3270_driver(void);
BGI_API void triplex_font(void);
BGI_API void small_font(void);
BGI_API void sansserif_font(void);
BGI_API void gothic_font(void);

/* ---- Colours and palette ------------------------------------------------------------------ */

/* The 0x00BBGGRR value of a colour.
   Example: int rgb = converttorgb(LIGHTBLUE); */
BGI_API int converttorgb(int color);
/* A colour value for red, green, blue (low 8 bits of each): a palette number when one matches.
   Example: setcolor(COLOR(255, 128, 0)); */
BGI_API int COLOR(int red, int green, int blue);
/* The colour that the active page really stores for a colour value.
   Example: int stored = getdisplaycolor(COLOR(1, 2, 3)); */
BGI_API int getdisplaycolor(int color);
/* The drawing colour of lines, outlines and text on all pages (WHITE at start), as a palette
   number 0-15 or an RGB colour; getcolor reports it as given.
   Example: setcolor(YELLOW); */
BGI_API void setcolor(int color);
BGI_API int getcolor(void);
/* The background colour: what cleardevice and clearviewport fill with and what fills the cells
   behind text (BLACK at start).
   Example: setbkcolor(BLUE); cleardevice(); */
BGI_API void setbkcolor(int color);
BGI_API int getbkcolor(void);
/* 15, the highest palette number.
   Example: setcolor(rand() % (getmaxcolor() + 1)); */
BGI_API int getmaxcolor(void);
/* The palette is shared by all windows: sixteen entries, each with a colour and the EGA colour
   number (0-63, EGA_BLACK ... EGA_WHITE) that getpalette reports for it. Every pixel remembers
   the entry that drew it: a pixel drawn with colour number n (pen, fill, text, background,
   putpixel) belongs to entry n. Changing an entry changes what its colour number draws from then
   on, and at once recolours, on every page of every window, exactly the pixels of that entry;
   then the windows repaint. So two entries that share a colour for a while part again when one
   of them changes, and rotating the palette never merges colours. Pixels drawn with an RGB
   colour (COLOR, values 16 and above), and pixels made by XOR drawing or by putimage with
   XOR_PUT, OR_PUT, AND_PUT or NOT_PUT, belong to no entry and keep their colour, even when it
   equals an entry's colour. getimage and putimage with COPY_PUT carry each pixel's entry with it.
   getpixel and floodfill go by colour alone: getpixel names the lowest entry of the pixel's
   colour, whichever entry drew it. graphdefaults restores the default palette without
   recolouring. Invalid arguments change nothing and make graphresult report grError. A null
   pointer is not written.
   Example: struct palettetype p; getpalette(&p); */
BGI_API void getpalette(struct palettetype* palette);
/* Entry colornum (0-15) takes EGA colour color (0-63). The sixteen EGA numbers of the default
   palette give exactly the default colours; the others the EGA mix of 0x55 and 0xAA levels.
   Example: setpalette(BLUE, EGA_LIGHTRED); */
BGI_API void setpalette(int colornum, int color);
/* Entries 0 .. size-1 (at most 16) take the EGA colours of palette->colors; -1 keeps an entry.
   All entries change in one pass over the pages.
   Example: setallpalette(getdefaultpalette()); */
BGI_API void setallpalette(const struct palettetype* palette);
/* The default EGA numbers; the record is written afresh on every call.
   Example: struct palettetype* p = getdefaultpalette(); */
BGI_API struct palettetype* getdefaultpalette(void);
/* 16.
   Example: int entries = getpalettesize(); */
BGI_API int getpalettesize(void);
/* Gives a colour of 8-bit red, green, blue (low 8 bits of each) to entry colornum (0-15), or,
   for colornum 16-63, to every entry whose EGA number getpalette reports as colornum.
   Example: setrgbpalette(RED, 200, 0, 0); */
BGI_API void setrgbpalette(int colornum, int red, int green, int blue);

/* ---- Lines and fills ---------------------------------------------------------------------- */

/* Line styles SOLID_LINE ... USERBIT_LINE (the low 16 bits of upattern, bit 0 first); the
   thickness is the pen width in pixels. For a style outside 0-4 the pens keep the dash pattern
   and width they had (only the colour follows setcolor); getlinesettings reports the values as
   given either way. A null pointer is not written.
   Example: setlinestyle(DASHED_LINE, 0, THICK_WIDTH); */
BGI_API void setlinestyle(int linestyle, unsigned upattern, int thickness);
BGI_API void getlinesettings(struct linesettingstype* settings);
/* COPY_PUT or XOR_PUT for the outlines and shapes drawn on the active page from now on (other
   pages keep their own mode; graphdefaults keeps it). bar, floodfill, putpixel, clearing, text
   and images always copy. Other values are ignored.
   Example: setwritemode(XOR_PUT); line(0, 0, 99, 99); line(0, 0, 99, 99);  // drawn, then gone */
BGI_API void setwritemode(int mode);
/* Fill styles EMPTY_FILL ... CLOSE_DOT_FILL for the active page only. USER_FILL comes from
   setfillpattern alone and is ignored here; any other style changes nothing and makes
   graphresult report grError.
   Example: setfillstyle(SOLID_FILL, GREEN); bar(10, 10, 100, 50); */
BGI_API void setfillstyle(int pattern, int color);
/* The user fill pattern (USER_FILL) and its colour, for all pages: eight rows, top first, most
   significant bit leftmost, 1 bits in the colour, 0 bits in the background colour.
   getfillpattern copies the eight rows of the last pattern set into upattern. A null pointer
   is ignored.
   Example: char stripes[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
            setfillpattern(stripes, RED); */
BGI_API void setfillpattern(const char* upattern, int color);
BGI_API void getfillpattern(char* upattern);
/* The fill style and colour as last set; a null pointer is not written.
   Example: struct fillsettingstype f; getfillsettings(&f); */
BGI_API void getfillsettings(struct fillsettingstype* settings);

/* ---- Viewport, position and clearing ------------------------------------------------------ */

/* The viewport: the rectangle (left, top)-(right, bottom) of the window that coordinates count
   from; with clip non-zero nothing is drawn outside it. All pages; the current position goes to
   its corner (0, 0). A rectangle with right < left or bottom < top leaves nothing drawable while
   clipping is on. getviewsettings reports it as given (a null pointer is not written).
   Example: setviewport(100, 100, 299, 199, 1); circle(0, 0, 50);  // a quarter shows */
BGI_API void setviewport(int left, int top, int right, int bottom, int clip);
BGI_API void getviewsettings(struct viewporttype* viewport);
/* Fills the viewport with the background colour and moves the current position to (0, 0).
   Example: clearviewport(); */
BGI_API void clearviewport(void);
/* Fills the whole active page with the background colour, the viewport kept, and moves the
   current position to (0, 0).
   Example: setbkcolor(BLACK); cleardevice(); */
BGI_API void cleardevice(void);
/* Puts back the drawing state of a new window: the whole window as viewport, position (0, 0),
   WHITE on BLACK, solid lines one pixel wide, solid WHITE fill, the default font left and top
   justified, the default palette, automatic refresh on. The pages keep their pixels.
   Example: graphdefaults(); */
BGI_API void graphdefaults(void);
/* The current position, where lineto, linerel and outtext start: moveto sets it, moverel moves
   it by dx, dy; getx and gety report it, in viewport coordinates.
   Example: moveto(10, 10); lineto(100, 10); int x = getx();  // 100 */
BGI_API void moveto(int x, int y);
BGI_API void moverel(int dx, int dy);
BGI_API int getx(void);
BGI_API int gety(void);
/* The largest x and y of the window's drawing area: its width and height less 1.
   Example: rectangle(0, 0, getmaxx(), getmaxy()); */
BGI_API int getmaxx(void);
BGI_API int getmaxy(void);

/* ---- Drawing ------------------------------------------------------------------------------ */

/* Lines in the drawing colour and line style: line from (x1, y1) to (x2, y2), both ends
   drawn; lineto from the current position to (x, y), linerel by (dx, dy) from it, both moving
   the current position to the end; rectangle the outline of the rectangle with those corners.
   Any coordinates are accepted: what lies outside the page or the clipping
   viewport is not drawn.
   Example: line(0, 0, getmaxx(), getmaxy()); */
BGI_API void line(int x1, int y1, int x2, int y2);
BGI_API void lineto(int x, int y);
BGI_API void linerel(int dx, int dy);
BGI_API void rectangle(int left, int top, int right, int bottom);
/* An open polyline through n points given as 2n ints; nothing for n of 0 or less or null
   points.
   Example: int zig[] = {10, 10, 30, 50, 50, 10}; drawpoly(3, zig); */
BGI_API void drawpoly(int n, const int* points);
/* The outline of a circle of that radius about (x, y) in the drawing colour and line
   thickness.
   Example: circle(320, 240, 100); */
BGI_API void circle(int x, int y, int radius);
/* Angles in degrees, counter-clockwise from the positive x axis; equal angles, or 0 and 360,
   give the whole circle. arc keeps its centre and end points for getarccoords (a null pointer
   is not written); ellipse draws the same part of an ellipse with radii x_radius, y_radius.
   Example: arc(100, 100, 0, 90, 50); */
BGI_API void arc(int x, int y, int start_angle, int end_angle, int radius);
BGI_API void ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius);
BGI_API void getarccoords(struct arccoordstype* coords);
/* Fills left <= x < right, top <= y < bottom with the fill style; no outline.
   Example: setfillstyle(SOLID_FILL, RED); bar(10, 10, 110, 60); */
BGI_API void bar(int left, int top, int right, int bottom);
/* A bar with an outline in the drawing colour and a 3-D side depth pixels deep; top_flag
   non-zero draws its top too.
   Example: bar3d(50, 100, 90, 300, 10, 1); */
BGI_API void bar3d(int left, int top, int right, int bottom, int depth, int top_flag);
/* An ellipse about (x, y) filled with the fill style and outlined in the drawing colour.
   Example: fillellipse(200, 150, 80, 40); */
BGI_API void fillellipse(int x, int y, int x_radius, int y_radius);
/* A polygon through n points (2n ints), closed automatically, filled by the alternate rule and
   outlined in the drawing colour; nothing for n of 0 or less or null points.
   Example: int tri[] = {100, 10, 150, 90, 50, 90}; fillpoly(3, tri); */
BGI_API void fillpoly(int n, const int* points);
/* Filled pie slices: pieslice of a circle, sector of an ellipse, from start_angle to end_angle
   (degrees, counter-clockwise from the positive x axis), filled with the fill style and
   outlined in the drawing colour.
   Example: pieslice(100, 100, 30, 330, 50);  // a pac-man */
BGI_API void pieslice(int x, int y, int start_angle, int end_angle, int radius);
BGI_API void sector(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius);
/* Fills, with the fill style, everything reachable from (x, y) through left, right, upper and
   lower neighbours up to pixels of the border colour; nothing when (x, y) has that colour or
   lies outside the page or clip.
   Example: circle(100, 100, 50); floodfill(100, 100, WHITE); */
BGI_API void floodfill(int x, int y, int border);
/* Sets one pixel to a colour; nothing outside the page or the clipping viewport.
   Example: putpixel(10, 10, YELLOW); */
BGI_API void putpixel(int x, int y, int color);
/* The colour of a pixel: the palette number 0-15 when its colour is one of the palette's, else
   the RGB colour; -1 outside the page or the clipping viewport.
   Example: if (getpixel(x, y) == RED) hit = 1; */
BGI_API int getpixel(int x, int y);

/* ---- Image blocks ------------------------------------------------------------------------- */

/* Bytes that getimage needs for the rectangle; 0 when it is too large to describe.
   Example: void* saved = malloc(imagesize(0, 0, 49, 49)); */
BGI_API unsigned imagesize(int left, int top, int right, int bottom);
/* Copies the rectangle (corners included) of the active page into bitmap, which must hold
   imagesize bytes; a null bitmap or a rectangle too large to describe is ignored.
   Example: getimage(0, 0, 49, 49, saved); */
BGI_API void getimage(int left, int top, int right, int bottom, void* bitmap);
/* Draws an image block made by getimage with its top-left corner at (left, top), combined with
   the page by op: COPY_PUT, XOR_PUT, OR_PUT, AND_PUT or NOT_PUT. A null bitmap or another op
   draws nothing.
   Example: putimage(100, 100, saved, XOR_PUT); */
BGI_API void putimage(int left, int top, const void* bitmap, int op);

/* ---- Picture files ------------------------------------------------------------------------ */

/* A graphics window as writeimagefile and printimage take it; NULL means the current window. */
#ifndef RASTELLE_HWND_DEFINED
#define RASTELLE_HWND_DEFINED
typedef struct RastelleWindow* HWND;
#endif

/* Draws a BMP, GIF, JPEG, PNG, icon or metafile picture (recognised by its contents, not its
   name) into the active page, stretched to the rectangle from (left, top) that is
   |right - left| + 1 by |bottom - top| + 1 pixels; transparent parts leave the page as it was.
   A NULL name asks for the file in an open dialog. A file that cannot be read or decoded
   changes nothing and is reported on stderr with the reason. Pictures of up to 2^28 pixels are
   read, row by row into the part of the rectangle that the page shows: that part and a few of
   the picture's rows are what one costs in memory, whatever its size (a progressive JPEG aside,
   which its decoder holds whole). Arguments may be left out from the end, in C too.
   Example: readimagefile("sprite.png", 10, 10, 73, 73); */
BGI_API void readimagefile(const char* filename BGI_DEFAULT(0), int left BGI_DEFAULT(0),
                           int top BGI_DEFAULT(0), int right BGI_DEFAULT(2147483647),
                           int bottom BGI_DEFAULT(2147483647));
/* Saves a rectangle of the window's active page (active true) or visual page as a BMP file, or
   as PNG when the name ends in ".png". The rectangle is first limited to the window (a right or
   bottom edge may stand one past it; what lies outside the page is black). A NULL name asks in
   a save dialog, and a chosen name without a three-letter extension gets ".BMP". A file that
   cannot be written is reported on stderr; an existing file is then left as it was. Arguments
   may be left out from the end, in C too: writeimagefile("all.bmp") saves the whole window.
   Example: writeimagefile("drawing.png", 0, 0, getmaxx(), getmaxy()); */
BGI_API void writeimagefile(const char* filename BGI_DEFAULT(0), int left BGI_DEFAULT(0),
                            int top BGI_DEFAULT(0), int right BGI_DEFAULT(2147483647),
                            int bottom BGI_DEFAULT(2147483647), bool active BGI_DEFAULT(true),
                            HWND window BGI_DEFAULT(0));
/* Prints a rectangle of the window's active page (active true) or visual page, limited as for
   writeimagefile: the title (the window's caption when NULL, none when empty) at left_margin,
   top_margin inches from the printable area's corner, then the picture `width` inches wide with
   its proportions, a quarter inch lower under a title; a picture that would reach past the
   paper's printable area is scaled down to fit, with one line on stderr. The printer is the one
   chosen last in the print dialog (the default printer at first, fetched silently; with none the
   dialog starts on "Save as PDF file...", and without a screen one line on stderr and nothing
   printed); RASTELLE_PRINTER answers the dialog (a CUPS destination or pdf:PATH). The page goes
   out as a one-page PDF at the printer's resolution, on the paper it prints on (a PDF file on the
   locale's paper, Letter or A4), in a job named "Rastelle". A print system that does not answer
   is given up after a few seconds, with one line on stderr. Arguments may be left out from the
   end, in C too.
   Example: printimage("My drawing", 4.5); */
BGI_API void printimage(const char* title BGI_DEFAULT(0), double width BGI_DEFAULT(7),
                        double left_margin BGI_DEFAULT(0.75), double top_margin BGI_DEFAULT(0.75),
                        int left BGI_DEFAULT(0), int top BGI_DEFAULT(0),
                        int right BGI_DEFAULT(2147483647), int bottom BGI_DEFAULT(2147483647),
                        bool active BGI_DEFAULT(true), HWND window BGI_DEFAULT(0));

/* ---- Text --------------------------------------------------------------------------------- */

/* The font (DEFAULT_FONT ... BOLD_FONT), direction (HORIZ_DIR or VERT_DIR) and size (1-10;
   0 takes the size of setusercharsize) of text drawn from now on; numbers out of range draw in
   the nearest font or size, and gettextsettings reports them as given.
   Example: settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3); */
BGI_API void settextstyle(int font, int direction, int charsize);
/* Scales text of size 0 by multx/divx across and multy/divy down; a divisor of 0 scales by 1.
   Example: settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0); setusercharsize(3, 2, 1, 1); */
BGI_API void setusercharsize(int multx, int divx, int multy, int divy);
/* Where text stands relative to its point: horiz LEFT_TEXT, CENTER_TEXT or RIGHT_TEXT, vert
   BOTTOM_TEXT, CENTER_TEXT or TOP_TEXT (the start); out-of-range values act as the nearest.
   Example: settextjustify(CENTER_TEXT, CENTER_TEXT); outtextxy(getmaxx() / 2, 20, "Title"); */
BGI_API void settextjustify(int horiz, int vert);
/* The font, direction, size and justification as last set; a null pointer is not written.
   Example: struct textsettingstype t; gettextsettings(&t); */
BGI_API void gettextsettings(struct textsettingstype* settings);
/* Draws text in the drawing colour and current font, its cells filled with the background
   colour (text is opaque), placed by the justification of settextjustify. outtextxy draws at
   (x, y); outtext at the current position, which it moves along the text. A null text draws
   nothing.
   Example: outtextxy(10, 10, "Score"); */
BGI_API void outtext(const char* text);
BGI_API void outtextxy(int x, int y, const char* text);
/* The width and height in pixels that the text would take in the current font; 0 for an empty
   or null text.
   Example: outtextxy(getmaxx() - textwidth("End"), 0, "End"); */
BGI_API int textwidth(const char* text);
BGI_API int textheight(const char* text);

BGI_EXTERN_C_END

#ifdef __cplusplus
/* C++: the mouse position by reference, and the text stream. */
inline void getmouseclick(int kind, int& x, int& y) {
  getmouseclick(kind, &x, &y);
}

/* The text stream: write formatted text into bgiout with <<, then outstreamxy draws it all at
   (x, y), or outstream at the current position, and empties the stream. Each newline starts a
   new line one text height further down, at the same x; empty lines are not drawn but still
   move down. Any std::ostringstream may stand in for bgiout.
   Example: bgiout << "Score: " << score << '\n' << "Lives: " << lives; outstreamxy(10, 10); */
BGI_API extern std::ostringstream bgiout;
BGI_API void outstream(std::ostringstream& out = bgiout);
BGI_API void outstreamxy(int x, int y, std::ostringstream& out = bgiout);
#else
/* C: the forms with fewer arguments that C++ gets from default arguments. Each call with
   defaults is a macro that picks, by the number of arguments, the form that adds the rest; the
   function itself is still reached as (name)(...), and its address as &name. */
#define RASTELLE_PICK11(a, b, c, d, e, f, g, h, i, j, k, ...) k
/* The first argument of a call that may have none at all (writeimagefile()): that argument, or
   a null pointer of the type when it is empty (C99 and later). */
#ifdef RASTELLE_C89
#define RASTELLE_OR_NULL(type, a) (a) /* C89 has no empty argument, nor compound literals */
#else
#define RASTELLE_OR_NULL(type, a) \
  ((type const[]){0, a}[sizeof((type const[]){0, a}) / sizeof(type) - 1])
#endif
/* A wrong number of arguments names one of these, which C then reports as undeclared. */
#define RASTELLE_TOO_MANY_ARGUMENTS(...) RASTELLE_TOO_MANY_ARGUMENTS
#define RASTELLE_INITWINDOW_TOO_FEW(...) RASTELLE_TOO_FEW_ARGUMENTS
#define closegraph(...) (closegraph)(sizeof(#__VA_ARGS__) == 1 ? ALL_WINDOWS : (__VA_ARGS__ + 0))
#define initwindow(...)                                                                           \
  RASTELLE_PICK11(__VA_ARGS__, RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS,          \
                  RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_INITWINDOW7, RASTELLE_INITWINDOW6,        \
                  RASTELLE_INITWINDOW5, RASTELLE_INITWINDOW4, RASTELLE_INITWINDOW3,               \
                  RASTELLE_INITWINDOW2, RASTELLE_INITWINDOW_TOO_FEW, RASTELLE_INITWINDOW_TOO_FEW) \
  (__VA_ARGS__)
#define RASTELLE_INITWINDOW2(w, h) (initwindow)(w, h, "Rastelle", 0, 0, false, true)
#define RASTELLE_INITWINDOW3(w, h, t) (initwindow)(w, h, t, 0, 0, false, true)
#define RASTELLE_INITWINDOW4(w, h, t, l) (initwindow)(w, h, t, l, 0, false, true)
#define RASTELLE_INITWINDOW5(w, h, t, l, p) (initwindow)(w, h, t, l, p, false, true)
#define RASTELLE_INITWINDOW6(w, h, t, l, p, d) (initwindow)(w, h, t, l, p, d, true)
#define RASTELLE_INITWINDOW7(w, h, t, l, p, d, c) (initwindow)(w, h, t, l, p, d, c)
#define setmousequeuestatus(...)                                                           \
  RASTELLE_PICK11(__VA_ARGS__, RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS,   \
                  RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS,                \
                  RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS,                \
                  RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_MQS2, \
                  RASTELLE_MQS1, RASTELLE_TOO_MANY_ARGUMENTS)                              \
  (__VA_ARGS__)
#define RASTELLE_MQS1(kind) (setmousequeuestatus)(kind, true)
#define RASTELLE_MQS2(kind, keep) (setmousequeuestatus)(kind, keep)
#define readimagefile(...)                                                                  \
  RASTELLE_PICK11(__VA_ARGS__, RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS,    \
                  RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS,                 \
                  RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_RIF5, RASTELLE_RIF4, RASTELLE_RIF3, \
                  RASTELLE_RIF2, RASTELLE_RIF1, RASTELLE_TOO_MANY_ARGUMENTS)                \
  (__VA_ARGS__)
#define RASTELLE_RIF1(f) \
  (readimagefile)(RASTELLE_OR_NULL(const char*, f), 0, 0, 2147483647, 2147483647)
#define RASTELLE_RIF2(f, l) (readimagefile)(f, l, 0, 2147483647, 2147483647)
#define RASTELLE_RIF3(f, l, t) (readimagefile)(f, l, t, 2147483647, 2147483647)
#define RASTELLE_RIF4(f, l, t, r) (readimagefile)(f, l, t, r, 2147483647)
#define RASTELLE_RIF5(f, l, t, r, b) (readimagefile)(f, l, t, r, b)
#define writeimagefile(...)                                                                 \
  RASTELLE_PICK11(__VA_ARGS__, RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_TOO_MANY_ARGUMENTS,    \
                  RASTELLE_TOO_MANY_ARGUMENTS, RASTELLE_WIF7, RASTELLE_WIF6, RASTELLE_WIF5, \
                  RASTELLE_WIF4, RASTELLE_WIF3, RASTELLE_WIF2, RASTELLE_WIF1,               \
                  RASTELLE_TOO_MANY_ARGUMENTS)                                              \
  (__VA_ARGS__)
#define RASTELLE_WIF1(f) \
  (writeimagefile)(RASTELLE_OR_NULL(const char*, f), 0, 0, 2147483647, 2147483647, true, 0)
#define RASTELLE_WIF2(f, l) (writeimagefile)(f, l, 0, 2147483647, 2147483647, true, 0)
#define RASTELLE_WIF3(f, l, t) (writeimagefile)(f, l, t, 2147483647, 2147483647, true, 0)
#define RASTELLE_WIF4(f, l, t, r) (writeimagefile)(f, l, t, r, 2147483647, true, 0)
#define RASTELLE_WIF5(f, l, t, r, b) (writeimagefile)(f, l, t, r, b, true, 0)
#define RASTELLE_WIF6(f, l, t, r, b, a) (writeimagefile)(f, l, t, r, b, a, 0)
#define RASTELLE_WIF7(f, l, t, r, b, a, w) (writeimagefile)(f, l, t, r, b, a, w)
#define printimage(...)                                                                 \
  RASTELLE_PICK11(__VA_ARGS__, RASTELLE_PI10, RASTELLE_PI9, RASTELLE_PI8, RASTELLE_PI7, \
                  RASTELLE_PI6, RASTELLE_PI5, RASTELLE_PI4, RASTELLE_PI3, RASTELLE_PI2, \
                  RASTELLE_PI1, RASTELLE_TOO_MANY_ARGUMENTS)                            \
  (__VA_ARGS__)
#define RASTELLE_PI1(s)                                                                       \
  (printimage)(RASTELLE_OR_NULL(const char*, s), 7, 0.75, 0.75, 0, 0, 2147483647, 2147483647, \
               true, 0)
#define RASTELLE_PI2(s, w) (printimage)(s, w, 0.75, 0.75, 0, 0, 2147483647, 2147483647, true, 0)
#define RASTELLE_PI3(s, w, x) (printimage)(s, w, x, 0.75, 0, 0, 2147483647, 2147483647, true, 0)
#define RASTELLE_PI4(s, w, x, y) (printimage)(s, w, x, y, 0, 0, 2147483647, 2147483647, true, 0)
#define RASTELLE_PI5(s, w, x, y, l) (printimage)(s, w, x, y, l, 0, 2147483647, 2147483647, true, 0)
#define RASTELLE_PI6(s, w, x, y, l, t) \
  (printimage)(s, w, x, y, l, t, 2147483647, 2147483647, true, 0)
#define RASTELLE_PI7(s, w, x, y, l, t, r) (printimage)(s, w, x, y, l, t, r, 2147483647, true, 0)
#define RASTELLE_PI8(s, w, x, y, l, t, r, b) (printimage)(s, w, x, y, l, t, r, b, true, 0)
#define RASTELLE_PI9(s, w, x, y, l, t, r, b, a) (printimage)(s, w, x, y, l, t, r, b, a, 0)
#define RASTELLE_PI10(s, w, x, y, l, t, r, b, a, h) (printimage)(s, w, x, y, l, t, r, b, a, h)
#endif

#ifdef RASTELLE_C89
#pragma GCC diagnostic pop
#undef RASTELLE_C89
#endif

#endif /* RASTELLE_GRAPHICS_H */
