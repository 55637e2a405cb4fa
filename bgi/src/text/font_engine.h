// The process-wide font machinery: FreeType, used under one lock (the platform's lookup of font
// files is made under it too, face_match.h), and the bitmap console font. Nothing here is ever torn
// down: fonts may be released from any thread at exit.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

#include "text/psf_font.h"

namespace rastelle::text {

// The lock around every FreeType call and every lookup of a face.
std::mutex& engine_mutex();

// The FreeType library, started on first use; null when it cannot start. Call with
// engine_mutex held.
FT_Library freetype_library();

// The bitmap console font behind the "Console" face, the 8 x 8 font kept in the library
// (console_font_data.h), parsed once.
const BitmapFontData* console_font();

}  // namespace rastelle::text
