#include "platform/desktop/message_box.h"

#include <optional>

#include "platform/desktop/dialog_program.h"
#include "platform/desktop/x11_message_box.h"
#include "platform/display/backend.h"

namespace rastelle::desktop {
namespace {

const char* zenity_kind(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError:
      return "--error";
    case MessageIcon::kWarning:
      return "--warning";
    default:
      return "--info";
  }
}

// The button chosen in zenity: a box of one button shows it as the OK button; with two, the
// first is OK and the second Cancel; a third is an extra button, which zenity names on its
// output. Closing the box counts as the last button. Null when zenity could not run.
std::optional<int> ask_zenity(const MessageQuestion& q) {
  std::vector<std::string> argv = {"zenity", "--no-markup", "--title=" + q.title,
                                   "--text=" + q.text, "--ok-label=" + q.buttons[0]};
  if (q.buttons.size() == 1) {
    argv.insert(argv.begin() + 1, zenity_kind(q.icon));
  } else {
    argv.insert(argv.begin() + 1, "--question");
    argv.push_back("--cancel-label=" + q.buttons.back());
    if (q.buttons.size() == 3) argv.push_back("--extra-button=" + q.buttons[1]);
  }
  const std::optional<ProgramOutcome> outcome = run_dialog_program(argv);
  if (!outcome) return std::nullopt;
  if (outcome->exit_status == 0) return 0;
  if (q.buttons.size() == 3 && outcome->output.rfind(q.buttons[1], 0) == 0) return 1;
  return static_cast<int>(q.buttons.size()) - 1;
}

// kdialog: --msgbox, --yesno or --yesnocancel with the buttons' own labels (exit status 0, 1,
// 2 for the first, second and third).
std::optional<int> ask_kdialog(const MessageQuestion& q) {
  std::vector<std::string> argv = {"kdialog", "--title", q.title};
  switch (q.buttons.size()) {
    case 1:
      argv.insert(argv.end(), {q.icon == MessageIcon::kError ? "--error" : "--msgbox", q.text});
      break;
    case 2:
      argv.insert(argv.end(),
                  {"--yesno", q.text, "--yes-label", q.buttons[0], "--no-label", q.buttons[1]});
      break;
    default:
      argv.insert(argv.end(), {"--yesnocancel", q.text, "--yes-label", q.buttons[0], "--no-label",
                               q.buttons[1], "--cancel-label", q.buttons[2]});
      break;
  }
  const std::optional<ProgramOutcome> outcome = run_dialog_program(argv);
  if (!outcome) return std::nullopt;
  const int last = static_cast<int>(q.buttons.size()) - 1;
  return outcome->exit_status >= 0 && outcome->exit_status <= last ? outcome->exit_status : last;
}

}  // namespace

int ask_message_box(const MessageQuestion& question) {
  if (question.buttons.empty() || question.buttons.size() > 3) return -1;
  std::string unknown;
  if (display::chosen_backend(unknown) != &display::kX11Backend) return -1;
  if (!display_named()) return -1;
  // On a desktop session the desktop's own dialog programs look at home there.
  if (desktop_session()) {
    if (const std::optional<int> chosen = ask_zenity(question)) return *chosen;
    if (const std::optional<int> chosen = ask_kdialog(question)) return *chosen;
  }
  return ask_x11_message_box(question);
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
