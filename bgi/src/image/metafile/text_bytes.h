// Text of the records in the one character set our fonts draw: Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

namespace rastelle::image::metafile {

// Each UTF-16 unit as its Windows-1252 byte; characters that set lacks (and surrogates) become
// '?'.
std::string cp1252_from_utf16(std::u16string_view text);

}  // namespace rastelle::image::metafile
