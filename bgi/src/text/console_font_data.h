// The 8 x 8 console font's file, kept in the library (console_font_data.cpp, generated).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rastelle::text {

extern const std::uint8_t kConsoleFontFile[];
extern const std::size_t kConsoleFontFileSize;

}  // namespace rastelle::text
