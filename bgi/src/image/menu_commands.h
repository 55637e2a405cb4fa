// The window menu's commands: saving and printing what a window shows.
#pragma once

#include "runtime/window_menu.h"

namespace rastelle::image {

// Carries out a menu command for a window, on its window thread: writeimagefile or printimage of
// the visual page, exactly client_width x client_height pixels.
void carry_out_menu_command(WindowHost& host, MenuCommand command);

}  // namespace rastelle::image
