/*
 * Gets a file name from the first source that answers: the environment variable, zenity, kdialog,
 * then the X11 dialog. choose_file runs the programs one after the other, and answer_of sorts each
 * outcome into a name, a cancel or no answer. Only "no answer" moves on to the next way; a cancel
 * ends the search, so the user is not asked again by another dialog.
 */
#include "platform/desktop/file_dialog.h"

#include <cctype>
#include <cstdlib>

#include "platform/desktop/dialog_program.h"
#include "platform/desktop/x11_file_dialog.h"

namespace rastelle::desktop {
namespace {

std::string lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Each pattern in lower and upper case: the desktop dialogs match case-sensitively, and files
// are named either way.
std::vector<std::string> both_cases(const std::vector<std::string>& patterns) {
  std::vector<std::string> out;
  for (const std::string& p : patterns) {
    out.push_back(lower(p));
    // "*.BMP" gives "*.bmp" and "*.BMP", while "*.bmp" is already in lower case and is added once.
    if (lower(p) != p) out.push_back(p);
  }
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Interprets a dialog program's outcome: a name, a cancel, or no answer (try the next way).
enum class Answer { kChosen, kCancelled, kNone };
Answer answer_of(const std::optional<ProgramOutcome>& outcome, std::string& name) {
  if (!outcome) return Answer::kNone;
  // Status 1 is the user's cancel. Other failures, the -1 of a signal included, are no answer, so
  // the next dialog gets its turn.
  if (outcome->exit_status == 1) return Answer::kCancelled;
  if (outcome->exit_status != 0) return Answer::kNone;
  name = outcome->output;
  // Only the one newline the program ends its output with is removed; any other belongs to the
  // file name.
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name.empty() ? Answer::kCancelled : Answer::kChosen;
}

std::vector<std::string> zenity_arguments(const FileDialogRequest& r) {
  std::vector<std::string> argv = {"zenity", "--file-selection", "--title=" + r.title};
  if (r.kind == FileDialogKind::kSave) {
    argv.push_back("--save");
    argv.push_back("--confirm-overwrite");
  }
  argv.push_back("--file-filter=" + r.filter_name + " | " + joined(both_cases(r.patterns)));
  argv.push_back("--file-filter=All files | *");
  return argv;
}

std::vector<std::string> kdialog_arguments(const FileDialogRequest& r) {
  // kdialog wants the patterns before the name, "*.bmp *.BMP|Images", where zenity has "Images |
  // *.bmp *.BMP".
  const std::string filter = joined(both_cases(r.patterns)) + "|" + r.filter_name;
  // The start folder is positional and stands before the filter, so "." fills its place when PWD
  // is unset or empty.
  const char* start = std::getenv("PWD");
  return {"kdialog",
          "--title",
          r.title,
          r.kind == FileDialogKind::kSave ? "--getsavefilename" : "--getopenfilename",
          start != nullptr && *start != '\0' ? start : ".",
          filter};
}

}  // namespace

const char* answer_variable(FileDialogKind kind) {
  return kind == FileDialogKind::kSave ? "RASTELLE_SAVE_PATH" : "RASTELLE_OPEN_PATH";
}

std::optional<std::string> choose_file(const FileDialogRequest& request) {
  if (const char* answer = std::getenv(answer_variable(request.kind));
      answer != nullptr && *answer != '\0')
    return std::string(answer);
  if (!display_named()) return std::nullopt;
  if (desktop_session()) {
    std::string name;
    for (const auto& argv : {zenity_arguments(request), kdialog_arguments(request)}) {
      switch (answer_of(run_dialog_program(argv), name)) {
        case Answer::kChosen:
          return name;
        case Answer::kCancelled:
          return std::nullopt;
        case Answer::kNone:
          break;
      }
    }
  }
  return show_x11_file_dialog(request);
}

}  // namespace rastelle::desktop
