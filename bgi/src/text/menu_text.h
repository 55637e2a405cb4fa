// The window menu's text: our default font, as the window's own text starts out.
#pragma once

#include "runtime/window_menu.h"

namespace rastelle::text {

const MenuTextPainter& menu_text_painter();

}  // namespace rastelle::text
