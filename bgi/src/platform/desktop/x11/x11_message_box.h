// Our own small modal message box on X11: the text, an OK button; closed by the button, Return,
// Escape, space or the window's close button.
#pragma once

#include <string>

namespace rastelle::desktop {

// False when no display can be reached.
bool show_x11_message_box(const std::string& title, const std::string& text);

}  // namespace rastelle::desktop
