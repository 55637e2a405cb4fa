// The process-wide font machinery: FreeType and fontconfig, used under one lock, and the bitmap
// console font. Nothing here is ever torn down: fonts may be released from any thread at exit.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

#include "text/psf_font.h"

namespace rastelle::text {

// The lock around every FreeType and fontconfig call.
std::mutex& engine_mutex();

// The FreeType library, started on first use; null when it cannot start. Call with
// engine_mutex held.
FT_Library freetype_library();

// Whether fontconfig has its configuration; starts it on first use. Call with engine_mutex held.
// False, to be asked again later, while memory is too short for fontconfig to work safely.
bool fontconfig_ready();

// Whether there is room in memory for one call into fontconfig (see fontconfig_ready).
bool fontconfig_room();

// The bitmap console font behind the "Console" face, the 8 x 8 font kept in the library
// (console_font_data.h), parsed once.
const BitmapFontData* console_font();

}  // namespace rastelle::text
