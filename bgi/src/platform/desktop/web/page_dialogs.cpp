/*
 * Turns the program's file and message questions into a flat list of texts for the page, then
 * blocks the calling thread until the answer is in. The file dialogs first make sure their folder
 * exists, and give a path only when the user accepted. Printing asks nothing here.
 */
#include "platform/desktop/web/page_dialogs.h"

#include <filesystem>
#include <vector>

#include "platform/desktop/web/page_answer.h"
#include "platform/desktop/web/page_desktop_calls.h"

namespace rastelle::desktop::web {
namespace {

// Shows a dialog of `kind` with these texts and waits for its answer; -1 (no text) when the page
// cannot show it.
Answer ask(int kind, const std::vector<std::string>& texts, int default_button, int cancel_button,
           MessageIcon icon) {
  std::vector<const char*> pointers;
  std::vector<int> lengths;
  for (const std::string& text : texts) {
    pointers.push_back(text.data());
    lengths.push_back(static_cast<int>(text.size()));
  }
  // The page writes into this record on our stack, so the function must not return while the
  // dialog is open; await_answer comes back only once `done` is set.
  PageAnswer answer;
  const int id = rastelle_page_show_dialog(kind, pointers.data(), lengths.data(),
                                           static_cast<int>(texts.size()), default_button,
                                           cancel_button, static_cast<int>(icon), &answer);
  if (id < 0) return Answer{};
  return await_answer(answer, id);
}

// A folder that already exists is no error, so this can run before every dialog.
bool make_folder(const char* folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error;
}

}  // namespace

std::optional<std::string> choose_file(const FileDialogRequest& request) {
  if (request.kind == FileDialogKind::kSave) {
    if (!make_folder(kDownloadFolder)) return std::nullopt;
    const Answer answer =
        ask(kRastelleSaveDialog, {request.title, request.filter_name, std::string(kDownloadFolder)},
            0, 1, MessageIcon::kNone);
    // Button 0 accepts and button 1 cancels; a withdrawn dialog gives -1. Only 0 lets the path
    // through.
    return answer.value == 0 ? answer.text : std::nullopt;
  }
  if (!make_folder(kUploadFolder)) return std::nullopt;
  std::vector<std::string> texts = {request.title, request.filter_name, std::string(kUploadFolder)};
  // The patterns vary in number, so they go last, after the three fixed texts.
  texts.insert(texts.end(), request.patterns.begin(), request.patterns.end());
  const Answer answer = ask(kRastelleOpenDialog, texts, 0, 1, MessageIcon::kNone);
  return answer.value == 0 ? answer.text : std::nullopt;
}

int message_box(const MessageQuestion& question) {
  std::vector<std::string> texts = {question.title, question.text};
  texts.insert(texts.end(), question.buttons.begin(), question.buttons.end());
  return ask(kRastelleMessageBox, texts, question.default_button, question.cancel_button,
             question.icon)
      .value;
}

bool print_dialog(PrintDialogModel& model) {
  // The selection below is index 0, which needs at least one destination.
  if (model.destinations.empty()) return false;
  model.selected = 0;
  return true;
}

}  // namespace rastelle::desktop::web
