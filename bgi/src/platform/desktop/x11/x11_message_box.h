// Our own small modal message box on X11: the text and a row of buttons, answered with the
// mouse or the keyboard (MessageQuestion says how).
#pragma once

#include "platform/desktop/message_box.h"

namespace rastelle::desktop {

// The index of the button chosen; -1 when no display can be reached.
int ask_x11_message_box(const MessageQuestion& question);

}  // namespace rastelle::desktop
