/*
 * dos.h — the timing and sound calls that programs written for graphics.h use beside it. The
 * sound goes to the desktop's sound server (PulseAudio or PipeWire), mixed with Beep's and
 * PlaySound's (graphics.h).
 * Valid C and C++, in any order with graphics.h and conio.h.
 */
#ifndef RASTELLE_DOS_H
#define RASTELLE_DOS_H

#if defined(__GNUC__)
#define RASTELLE_CONSOLE_API __attribute__((visibility("default")))
#else
#define RASTELLE_CONSOLE_API
#endif

#include <unistd.h> /* sleep(seconds): the C library's own */

#include "rastelle_stdlib.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Pauses the caller for ms milliseconds; 0 or less returns at once.
   Example: delay(500); */
RASTELLE_CONSOLE_API void delay(int ms);
/* sound plays a square tone of that frequency, as the PC speaker did, until nosound (or the
   next sound) stops it; the program goes on meanwhile. 0, and frequencies beyond what the sound
   output carries (above 24000 Hz), are silent. Without a sound server it is silent (one line on
   stderr, once).
   Example: sound(440); delay(200); nosound(); */
RASTELLE_CONSOLE_API void sound(unsigned frequency);
RASTELLE_CONSOLE_API void nosound(void);

#ifdef __cplusplus
}
#endif

#endif /* RASTELLE_DOS_H */
