/*
 * Hands a question with one to three buttons to the chosen platform's message box. A bad button
 * count or a platform without a box gives -1, which show_message_box turns into false.
 */
#include "platform/desktop/message_box.h"

#include "platform/desktop/services.h"

namespace rastelle::desktop {

int ask_message_box(const MessageQuestion& question) {
  if (question.buttons.empty() || question.buttons.size() > 3) return -1;
  const DesktopServices* services = chosen_services();
  if (services == nullptr || services->message_box == nullptr) return -1;
  return services->message_box(question);
}

bool show_message_box(const std::string& title, const std::string& text) {
  MessageQuestion question;
  question.title = title;
  question.text = text;
  question.buttons = {"OK"};
  question.icon = MessageIcon::kError;
  return ask_message_box(question) >= 0;
}

}  // namespace rastelle::desktop
