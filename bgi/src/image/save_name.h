// The open and save dialogs of readimagefile and writeimagefile, and the completion of a file
// name chosen in the save dialog.
#pragma once

#include <string>

#include "platform/desktop/file_dialog.h"

namespace rastelle::image {

// What the dialogs show: their titles, the description of the files listed, the patterns.
desktop::FileDialogRequest open_dialog_request();
desktop::FileDialogRequest save_dialog_request();

// With n the name's length: ".BMP" is appended when n is 3 or less, or when the fourth
// character from the end is not a full stop and n is at most 255; otherwise the name is kept.
// So "shot" becomes "shot.BMP", "shot.png" stays, "a.b" becomes "a.b.BMP".
std::string complete_save_name(std::string name);

// True when the name ends in ".png" in any case: such files are written as PNG, all others
// as BMP.
bool names_png_file(const std::string& name);

}  // namespace rastelle::image
