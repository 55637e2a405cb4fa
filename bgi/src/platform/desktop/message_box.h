// A modal message box for the user, where there is a display to show it on.
#pragma once

#include <string>

namespace rastelle::desktop {

// Shows `text` in a box titled `title` and returns when the user closes it. Does nothing
// (returns false) where the platform shows no boxes (headless) or no display can be reached.
bool show_message_box(const std::string& title, const std::string& text);

}  // namespace rastelle::desktop
