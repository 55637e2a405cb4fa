// MessageBox: the Windows message box over the library's own (desktop/message_box.h). Every box
// is also written to stderr, as the library's message boxes are; where nothing can be shown the
// default button answers.
#include <graphics.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/message_box.h"

namespace {

struct ButtonSet {
  std::vector<std::string> labels;
  std::vector<int> answers;
  int cancel;  // the button of Escape and the close button, -1 for none
};

// The buttons of the low four bits of a type; false for a set not among them.
bool button_set(UINT type, ButtonSet& set) {
  switch (type & 0xF) {
    case MB_OK:
      set = {{"OK"}, {IDOK}, 0};
      return true;
    case MB_OKCANCEL:
      set = {{"OK", "Cancel"}, {IDOK, IDCANCEL}, 1};
      return true;
    case MB_ABORTRETRYIGNORE:
      set = {{"Abort", "Retry", "Ignore"}, {IDABORT, IDRETRY, IDIGNORE}, -1};
      return true;
    case MB_YESNOCANCEL:
      set = {{"Yes", "No", "Cancel"}, {IDYES, IDNO, IDCANCEL}, 2};
      return true;
    case MB_YESNO:
      set = {{"Yes", "No"}, {IDYES, IDNO}, -1};
      return true;
    case MB_RETRYCANCEL:
      set = {{"Retry", "Cancel"}, {IDRETRY, IDCANCEL}, 1};
      return true;
    default:
      return false;
  }
}

rastelle::desktop::MessageIcon icon_of(UINT type) {
  using rastelle::desktop::MessageIcon;
  switch (type & 0xF0) {
    case MB_ICONERROR:
      return MessageIcon::kError;
    case MB_ICONQUESTION:
      return MessageIcon::kQuestion;
    case MB_ICONWARNING:
      return MessageIcon::kWarning;
    case MB_ICONINFORMATION:
      return MessageIcon::kInformation;
    default:
      return MessageIcon::kNone;
  }
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  ButtonSet set;
  if (!button_set(type, set)) return 0;
  rastelle::desktop::MessageQuestion question;
  question.title = caption != nullptr ? caption : "Error";
  question.text = text != nullptr ? text : "";
  question.buttons = set.labels;
  const int default_button = static_cast<int>((type >> 8) & 0xF);
  question.default_button =
      default_button < static_cast<int>(set.labels.size()) ? default_button : 0;
  question.cancel_button = set.cancel;
  question.icon = icon_of(type);

  // One line on stderr: the caption, the text and, for a question, its buttons with the default
  // one in brackets.
  std::string line = question.title + ": " + question.text;
  if (set.labels.size() > 1) {
    line += " (";
    for (std::size_t i = 0; i < set.labels.size(); ++i) {
      if (i > 0) line += ' ';
      const bool is_default = static_cast<int>(i) == question.default_button;
      line += is_default ? "[" + set.labels[i] + "]" : set.labels[i];
    }
    line += ')';
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);

  int chosen = rastelle::desktop::ask_message_box(question);
  if (chosen < 0 || chosen >= static_cast<int>(set.answers.size()))
    chosen = question.default_button;
  return set.answers[chosen];
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}
