/*
 * conio.h - the console calls that programs written for graphics.h use beside it.
 *
 * getch, getche, kbhit and their _-spellings read the keys typed into the current graphics
 * window. With no graphics window open (a text-mode program, or one that has closed its windows)
 * they read the terminal: raw and without echo while the program waits for a key, each key in
 * the bytes a window gives for it (0 and the KEY_ code of graphics.h for the special keys,
 * Enter 13, Backspace 8, Windows-1252 bytes for characters; F10-F12 and Alt keys give nothing);
 * the terminal's settings come back at exit, on Control+C and the other signals that end or
 * stop the program, and when a window opens. Standard input that is no terminal (a file, a
 * pipe) is read byte for byte; at its end getch returns EOF (-1) at once, and kbhit 1.
 *
 * The text calls (cprintf, cputs, putch, gotoxy, clreol, clrscr, textcolor and the rest) write
 * to standard output, in order with printf. When standard output is a terminal they use its
 * escape sequences for colours, positions and clearing; when it is redirected to a file or a
 * pipe they write the plain text alone, so the file holds no escape codes. Positions count from
 * 1, 1 at the top-left corner. wherex and wherey report the position that these calls have
 * written to; text written by printf or puts is not counted.
 *
 * Valid C and C++, in any order with graphics.h, dos.h and process.h.
 */
#ifndef RASTELLE_CONIO_H
#define RASTELLE_CONIO_H

#include "rastelle_stdlib.h"

#if defined(__GNUC__)
#define RASTELLE_CONSOLE_API __attribute__((visibility("default")))
#define RASTELLE_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define RASTELLE_CONSOLE_API
#define RASTELLE_PRINTF_FORMAT
#endif

/* Colour numbers, the same as the graphics colours 0-15 of graphics.h. */
#ifndef RASTELLE_COLOR_NAMES
#define RASTELLE_COLOR_NAMES
/* clang-format off */
enum colors {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
/* clang-format on */
#endif
/* Added to a text colour: the text blinks (where the terminal can). */
#define BLINK 128

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Keys of the current graphics window ---- */

/* The next byte typed into the current graphics window, or into the terminal when no window is
   open, waiting for one. A special key comes as 0 and then its KEY_ code (graphics.h).
   Example: while (getch() != 27) { }  // until Esc */
RASTELLE_CONSOLE_API int getch(void);
/* 1 when the current graphics window (or, with none open, the terminal) has a typed byte
   waiting, else 0. Never waits.
   Example: while (!kbhit()) delay(10); */
RASTELLE_CONSOLE_API int kbhit(void);
/* getch, and the character written to standard output as well: printable characters, Enter
   (as a carriage return), Backspace and Tab; Esc, other control bytes and the second byte of a
   special key are returned but not written.
   Example: char answer = (char)getche(); */
RASTELLE_CONSOLE_API int getche(void);
/* The spellings of other compilers, the same calls.
   Example: if (_kbhit()) key = _getch(); */
RASTELLE_CONSOLE_API int _getch(void);
RASTELLE_CONSOLE_API int _getche(void);
RASTELLE_CONSOLE_API int _kbhit(void);

/* ---- Text on standard output ---- */

/* Clears the terminal and puts its cursor at 1, 1. Writes nothing when standard output is not
   a terminal.
   Example: clrscr(); */
RASTELLE_CONSOLE_API void clrscr(void);
/* Clears from the cursor to the end of its line on a terminal; nothing when redirected.
   Example: gotoxy(1, 3); clreol(); */
RASTELLE_CONSOLE_API void clreol(void);
/* Moves the cursor to column x, row y (from 1, 1). Positions below 1 or above 32767 are
   ignored. When standard output is redirected nothing is written; wherex and wherey still
   follow.
   Example: gotoxy(10, 5); cputs("score"); */
RASTELLE_CONSOLE_API void gotoxy(int x, int y);
/* The column and row where the next character of these calls goes.
   Example: int column = wherex(); */
RASTELLE_CONSOLE_API int wherex(void);
RASTELLE_CONSOLE_API int wherey(void);
/* The colour (0-15, plus BLINK) of the text that cprintf, cputs, putch and getche write from
   now on; bits beyond those are ignored. printf keeps the terminal's own colours.
   Example: textcolor(YELLOW); cputs("warning"); */
RASTELLE_CONSOLE_API void textcolor(int color);
/* The background colour (0-15, higher bits ignored) of that text.
   Example: textbackground(BLUE); */
RASTELLE_CONSOLE_API void textbackground(int color);
/* Both at once as one attribute byte: text colour in bits 0-3, background in bits 4-6, BLINK in
   bit 7.
   Example: textattr(WHITE | (RED << 4)); */
RASTELLE_CONSOLE_API void textattr(int attribute);
/* Back to light grey on black, the colours at start.
   Example: normvideo(); */
RASTELLE_CONSOLE_API void normvideo(void);
/* printf's formatting, written in the text colours; returns the number of bytes written, or -1
   for a null format.
   Example: cprintf("%d lives\r\n", lives); */
RASTELLE_CONSOLE_API int cprintf(const char* format, ...) RASTELLE_PRINTF_FORMAT;
/* Writes text (no newline added) in the text colours; returns its last character, 0 for an
   empty text, -1 (EOF) for null.
   Example: cputs("Press any key"); */
RASTELLE_CONSOLE_API int cputs(const char* text);
/* Writes one character in the text colours and returns it.
   Example: putch('*'); */
RASTELLE_CONSOLE_API int putch(int c);

#ifdef __cplusplus
}
#endif

#endif /* RASTELLE_CONIO_H */
