/*
 * rastelle_stdlib.h - the number conversions and random numbers that the classic compilers kept
 * in stdlib.h and that the C library here lacks: itoa, ltoa, ultoa, random(n) and randomize.
 * graphics.h, conio.h, dos.h and process.h include it; it includes <stdlib.h>.
 *
 * random(n): C++ gets it as an overload beside the C library's long random(void), which keeps
 * its meaning. C has no overloads: there random is a macro that tells the two forms apart by
 * their arguments, random() the C library's and random(n) rastelle_random(n), each with its own
 * type (long and int). A program that needs the name for something else (a declaration of its
 * own, a struct member called like a function) writes #undef random after the #include.
 * A program that defines its own itoa, random or randomize with another signature defines
 * RASTELLE_NO_CLASSIC_STDLIB before the first #include, which leaves all of these undeclared.
 */
#ifndef RASTELLE_STDLIB_H
#define RASTELLE_STDLIB_H

#include <stdlib.h>

#if !defined(RASTELLE_NO_CLASSIC_STDLIB)

#if defined(__GNUC__)
#define RASTELLE_STDLIB_API __attribute__((visibility("default")))
#define RASTELLE_STDLIB_HELPER __attribute__((visibility("default")))
#else
#define RASTELLE_STDLIB_API
#define RASTELLE_STDLIB_HELPER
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
/* The C library's random(), for C's random macro below: strict C modes (-std=c99) leave it
   undeclared in stdlib.h, and random() must work there as well. */
RASTELLE_STDLIB_HELPER long rastelle_c_library_random(void);

#ifdef __cplusplus
}
/* random(n) is rastelle_random(n), in C as in C++; random() with no argument stays the C
   library's.
   Example: int x = random(640); */
RASTELLE_STDLIB_API int random(int n);
#elif defined(__GNUC__)
/* The form is picked by whether the argument list is empty: the unpicked one is never evaluated
   and gives the result no type. In C89/C90, which GCC and Clang let have variadic macros, the
   empty list of random() is C99's: there (random)() calls the C library's quietly. */
#if !defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvariadic-macros"
#endif
#define random(...)                                                             \
  __builtin_choose_expr(sizeof(#__VA_ARGS__) == 1, rastelle_c_library_random(), \
                        rastelle_random(__VA_ARGS__ + 0))
#if !defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L
#pragma GCC diagnostic pop
#endif
#else
#define random(...) \
  (sizeof(#__VA_ARGS__) == 1 ? rastelle_c_library_random() : rastelle_random(__VA_ARGS__ + 0))
#endif

#endif /* !RASTELLE_NO_CLASSIC_STDLIB */

#endif /* RASTELLE_STDLIB_H */
