// Name completion of a file name chosen in the save dialog.
#pragma once

#include <string>

namespace rastelle::image {

// With n the name's length: ".BMP" is appended when n is 3 or less, or when the fourth
// character from the end is not a full stop and n is at most 255; otherwise the name is kept.
// So "shot" becomes "shot.BMP", "shot.png" stays, "a.b" becomes "a.b.BMP".
std::string complete_save_name(std::string name);

// True when the name ends in ".png" in any case: such files are written as PNG, all others
// as BMP.
bool names_png_file(const std::string& name);

}  // namespace rastelle::image
