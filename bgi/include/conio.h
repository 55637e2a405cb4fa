/*
 * conio.h — the console calls that programs written for graphics.h use beside it. getch and
 * kbhit read the current graphics window's keys (not the terminal's); clrscr clears the
 * terminal. Valid C and C++, in any order with graphics.h and dos.h.
 */
#ifndef RASTELLE_CONIO_H
#define RASTELLE_CONIO_H

#if defined(__GNUC__)
#define RASTELLE_CONSOLE_API __attribute__((visibility("default")))
#else
#define RASTELLE_CONSOLE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The next byte typed into the current graphics window, waiting for one. */
RASTELLE_CONSOLE_API int getch(void);
/* 1 when the current graphics window has a typed byte waiting, else 0. */
RASTELLE_CONSOLE_API int kbhit(void);
/* Clears the terminal and puts its cursor at the top-left corner. Writes nothing when standard
   output is not a terminal (redirected to a file or a pipe). */
RASTELLE_CONSOLE_API void clrscr(void);

#ifdef __cplusplus
}
#endif

#endif /* RASTELLE_CONIO_H */
