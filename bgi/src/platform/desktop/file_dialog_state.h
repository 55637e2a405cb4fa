// What our own file dialog shows and does, apart from drawing: the folder being looked at, its
// subfolders and the files that match the filter, the selection, the name field, and what
// choosing a name leads to (entering a folder, a question, or the answer).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/file_dialog.h"

namespace rastelle::desktop {

struct FolderEntry {
  std::string name;
  bool folder = false;
};

// True when name matches one of the patterns ("*.BMP" and the like: '*' any run, '?' any one
// character), letters compared without regard to case.
bool matches_patterns(const std::string& name, const std::vector<std::string>& patterns);

// The text of the button that chooses: "Open" or "Save" (the dialog's questions name it).
const char* accept_button_text(FileDialogKind kind);

class FileDialogState {
 public:
  FileDialogState(const FileDialogRequest& request, const std::string& start_folder);

  const std::string& folder() const { return folder_; }
  const std::vector<FolderEntry>& entries() const { return entries_; }
  int selected() const { return selected_; }  // -1: nothing selected
  const std::string& name() const { return name_; }
  const std::string& status() const { return status_; }

  // Reads the folder: ".." (but at the root), the subfolders, then the matching files, each
  // group sorted; hidden entries (starting with '.') are left out. Unreadable: empty, and said.
  void enter(const std::string& folder);

  void type(const std::string& text);
  void backspace();
  // Moves the selection by delta entries (kept inside the list); a file selected fills the name.
  void move(int delta);
  void select(int index);

  enum class Outcome { kStay, kChosen };
  // What the Open or Save button (or Return, or a double click on the selection) does: a name
  // naming a folder, or an empty name with a folder selected, enters it; a file name is the answer
  // once it passes the dialog's checks (open: it exists; save: its folder exists and, when the file
  // exists already, the button is pressed a second time for the same name to replace it).
  Outcome accept();
  // The chosen path, after accept() gave kChosen.
  const std::string& chosen() const { return chosen_; }

 private:
  std::string resolve(const std::string& name) const;

  FileDialogRequest request_;
  std::string folder_;
  std::vector<FolderEntry> entries_;
  int selected_ = -1;
  std::string name_;
  std::string status_;
  std::string confirmed_;  // the path whose replacement was asked about
  std::string chosen_;
};

}  // namespace rastelle::desktop
