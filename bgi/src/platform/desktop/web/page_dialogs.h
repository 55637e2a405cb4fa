// The browser's dialogs, modal dialogs of ours in the page in the windows' look: the message box
// (its buttons, Return for the default one, Escape for the cancel one, a button's first letter),
// the save dialog (a file name, offered as a download once saved: page_files.h) and the open
// dialog (the browser's file picker, opened from a button of ours when the page may not open it
// by itself: a picker needs a user's click or key).
#pragma once

#include <optional>
#include <string>

#include "platform/desktop/file_dialog.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/print_dialog.h"

namespace rastelle::desktop::web {

// Where the save dialog puts the files it names (they are handed over as downloads and removed)
// and the open dialog the files the user picked.
inline constexpr const char kDownloadFolder[] = "/rastelle-downloads";
inline constexpr const char kUploadFolder[] = "/rastelle-uploads";

std::optional<std::string> choose_file(const FileDialogRequest& request);
int message_box(const MessageQuestion& question);
// The browser's own print dialog chooses the printer and the paper once the page is printed:
// ours confirms the browser's destination without asking.
bool print_dialog(PrintDialogModel& model);

}  // namespace rastelle::desktop::web
