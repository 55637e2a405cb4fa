/*
 * windows.h - the part of the Windows API that programs written for graphics.h on Windows use:
 * GetAsyncKeyState, GetKeyState, Sleep, GetTickCount, GetSystemMetrics, MessageBox, Beep and
 * PlaySound, with their types and numbers (rastelle_windows.h says what each does). Nothing
 * else of the Windows API is here: a program that needs more gets the compiler's "undeclared"
 * for that name. graphics.h declares the same calls by itself.
 * Valid C and C++, in any order with graphics.h and the standard headers.
 */
#ifndef RASTELLE_WINDOWS_SUBSET_H
#define RASTELLE_WINDOWS_SUBSET_H

#include "rastelle_windows.h"

#endif /* RASTELLE_WINDOWS_SUBSET_H */
