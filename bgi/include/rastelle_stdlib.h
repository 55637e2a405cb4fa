/*
 * rastelle_stdlib.h - the number conversions and random numbers that the classic compilers kept
 * in stdlib.h and that the C library here lacks: itoa, ltoa, ultoa, random(n) and randomize.
 * graphics.h, conio.h, dos.h and process.h include it; it includes <stdlib.h>.
 *
 * random(n): C++ gets it as an overload beside the C library's long random(void), which keeps
 * its meaning. C has no overloads, so there it is an opt-in: define RASTELLE_CLASSIC_RANDOM
 * before the first #include (or compile with -DRASTELLE_CLASSIC_RANDOM) and random(n) becomes
 * rastelle_random(n); the C library's random() is then out of reach by that name.
 * A program that defines its own itoa, random or randomize with another signature defines
 * RASTELLE_NO_CLASSIC_STDLIB before the first #include, which leaves all of these undeclared.
 */
#ifndef RASTELLE_STDLIB_H
#define RASTELLE_STDLIB_H

#include <stdlib.h>

#if !defined(RASTELLE_NO_CLASSIC_STDLIB)

#if defined(__GNUC__)
#define RASTELLE_STDLIB_API __attribute__((visibility("default")))
#else
#define RASTELLE_STDLIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes value in base radix (2 to 36, digits 0-9 then a-z) into buffer, NUL-terminated, and
   returns buffer. In base 10 a negative value gets a minus sign; in other bases itoa and ltoa
   write the value's two's-complement bits as an unsigned number, as the classic calls did.
   buffer needs room for every digit: 33 bytes for itoa and 65 for ltoa and ultoa always do.
   A radix outside 2-36 writes the empty string; a null buffer returns null.
   Example: char text[33]; outtextxy(10, 10, itoa(score, text, 10)); */
RASTELLE_STDLIB_API char* itoa(int value, char* buffer, int radix);
RASTELLE_STDLIB_API char* ltoa(long value, char* buffer, int radix);
RASTELLE_STDLIB_API char* ultoa(unsigned long value, char* buffer, int radix);

/* A number from 0 to n - 1 drawn with rand(), evenly spread; 0 when n is 0 or less.
   Example: int column = rastelle_random(getmaxx() + 1); */
RASTELLE_STDLIB_API int rastelle_random(int n);
/* Seeds rand() (and so random(n)) from the clock and the process number, so that each run
   draws other numbers.
   Example: randomize(); */
RASTELLE_STDLIB_API void randomize(void);

#ifdef __cplusplus
}
/* random(n) is rastelle_random(n); random() stays the C library's.
   Example: int x = random(640); */
RASTELLE_STDLIB_API int random(int n);
#elif defined(RASTELLE_CLASSIC_RANDOM)
#define random(n) rastelle_random(n)
#endif

#endif /* !RASTELLE_NO_CLASSIC_STDLIB */

#endif /* RASTELLE_STDLIB_H */
