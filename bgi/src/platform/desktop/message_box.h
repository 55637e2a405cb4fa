// A modal message box for the user, where there is a display to show it on.
#pragma once

#include <string>
#include <vector>

namespace rastelle::desktop {

enum class MessageIcon { kNone, kError, kWarning, kInformation, kQuestion };

// A box with a text and buttons, left to right. Return chooses the default button (the one
// with the keyboard at first), Escape and the close button the cancel button (-1: they do
// nothing), a button's first letter that button.
struct MessageQuestion {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;  // at least one
  int default_button = 0;
  int cancel_button = 0;
  MessageIcon icon = MessageIcon::kNone;
};

// Shows the box (the platform's, services.h) and returns the index of the button chosen once the
// user has closed it; -1, showing nothing, where the platform shows no boxes (headless), no
// display can be reached, or the question has no button or more than three.
int ask_message_box(const MessageQuestion& question);

// Shows `text` in a box titled `title` with an OK button and returns when the user closes it.
// Does nothing (returns false) where ask_message_box shows nothing.
bool show_message_box(const std::string& title, const std::string& text);

}  // namespace rastelle::desktop
