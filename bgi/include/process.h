/*
 * process.h - the process calls that programs written for graphics.h include it for: exit,
 * abort, system and atexit (from the C library's stdlib.h) and getpid and the exec family
 * (from unistd.h). Nothing here is Rastelle's own; the header only gathers what the classic
 * compilers kept in it (and, like graphics.h, the classic stdlib.h calls of rastelle_stdlib.h).
 * Valid C and C++, in any order with the other headers.
 */
#ifndef RASTELLE_PROCESS_H
#define RASTELLE_PROCESS_H

#include <stdlib.h>
#include <unistd.h>

#include "rastelle_stdlib.h"

#endif /* RASTELLE_PROCESS_H */
