/*
 * Keeps the state of a file dialog as a folder listing, a selection and a typed name, with no
 * drawing. Entering a folder rebuilds the listing and drops the selection, because its index
 * belonged to the old list. Typing and selecting a file both feed the name, and accepting turns
 * that name into a folder change, a status message or the chosen path. Changing the name or folder
 * also withdraws a pending replace question.
 */
#include "platform/desktop/file_dialog_state.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace rastelle::desktop {
namespace {

namespace fs = std::filesystem;

// tolower is undefined for negative values other than EOF, hence the cast for bytes above 127.
char fold(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// On a mismatch the last star takes one more character and matching resumes after it. For "*.bmp"
// and "a.b.bmp" the first full stop fails at "m", and the star ends up covering "a.b".
bool wildcard(const char* p, const char* s) {
  // Iterative matching with one remembered star: linear in practice, never exponential.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s != '\0') {
    if (*p == '*') {
      star = p++;
      resume = s;
    } else if (*p == '?' || (*p != '\0' && fold(*p) == fold(*s))) {
      ++p;
      ++s;
    } else if (star != nullptr) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  // Stars left over match an empty run.
  while (*p == '*')
    ++p;
  return *p == '\0';
}

}  // namespace

bool matches_patterns(const std::string& name, const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return wildcard(p.c_str(), name.c_str()); });
}

const char* accept_button_text(FileDialogKind kind) {
  return kind == FileDialogKind::kSave ? "Save" : "Open";
}

FileDialogState::FileDialogState(const FileDialogRequest& request, const std::string& start)
    : request_(request) {
  enter(start);
}

void FileDialogState::enter(const std::string& folder) {
  std::error_code error;
  // Normalising resolves ".." in the text: "/a/b/.." becomes "/a/", and the slash is then cut so
  // that paths join and compare uniformly.
  fs::path path = fs::absolute(fs::path(folder), error).lexically_normal();
  if (error) path = fs::path("/");
  std::string text = path.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  std::vector<FolderEntry> folders, files;
  status_.clear();
  fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
  if (error) {
    status_ = "Cannot read " + text;
  } else {
    for (; it != fs::directory_iterator(); it.increment(error)) {
      if (error) break;
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      // Kept apart from the iteration's error: an entry whose type cannot be read is treated as a
      // file, and the listing goes on.
      std::error_code kind_error;
      if (it->is_directory(kind_error))
        folders.push_back({name, true});
      else if (matches_patterns(name, request_.patterns))
        files.push_back({name, false});
    }
  }
  auto by_name = [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; };
  std::sort(folders.begin(), folders.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  entries_.clear();
  // Added even when reading failed, so the user can still leave the folder.
  if (text != "/") entries_.push_back({"..", true});
  entries_.insert(entries_.end(), folders.begin(), folders.end());
  entries_.insert(entries_.end(), files.begin(), files.end());
  folder_ = text;
  selected_ = -1;
  confirmed_.clear();
}

void FileDialogState::type(const std::string& text) {
  name_ += text;
  confirmed_.clear();
}

void FileDialogState::backspace() {
  if (!name_.empty()) name_.pop_back();
  confirmed_.clear();
}

void FileDialogState::select(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  selected_ = index;
  // Selecting a folder leaves a typed name alone, and accept prefers that name.
  if (!entries_[index].folder) {
    name_ = entries_[index].name;
    confirmed_.clear();
  }
}

void FileDialogState::move(int delta) {
  if (entries_.empty()) return;
  const int last = static_cast<int>(entries_.size()) - 1;
  // With nothing selected, down starts at the first entry and up at the last. Among 5 entries, 3 +
  // 4 is held at 4.
  select(selected_ < 0 ? (delta > 0 ? 0 : last) : std::clamp(selected_ + delta, 0, last));
}

std::string FileDialogState::resolve(const std::string& name) const {
  if (!name.empty() && name[0] == '/') return name;
  return folder_ == "/" ? "/" + name : folder_ + "/" + name;
}

FileDialogState::Outcome FileDialogState::accept() {
  std::error_code error;
  if (name_.empty()) {
    // resolve returns a new string, so enter can rebuild entries_ without losing its argument.
    if (selected_ >= 0 && entries_[selected_].folder) enter(resolve(entries_[selected_].name));
    return Outcome::kStay;
  }
  const std::string path = resolve(name_);
  if (fs::is_directory(path, error)) {
    // Cleared so that the next press does not look for the same name inside the new folder.
    name_.clear();
    enter(path);
    return Outcome::kStay;
  }
  if (request_.kind == FileDialogKind::kOpen) {
    if (!fs::is_regular_file(path, error)) {
      status_ = "File not found: " + name_;
      return Outcome::kStay;
    }
  } else {
    const fs::path parent = fs::path(path).parent_path();
    if (!fs::is_directory(parent, error)) {
      status_ = "No such folder: " + parent.string();
      return Outcome::kStay;
    }
    // The first press stores the path and asks; a second passes only if the path is unchanged.
    if (fs::exists(path, error) && confirmed_ != path) {
      confirmed_ = path;
      status_ = name_ + " already exists. Press " + accept_button_text(request_.kind) +
                " again to replace it.";
      return Outcome::kStay;
    }
  }
  chosen_ = path;
  return Outcome::kChosen;
}

}  // namespace rastelle::desktop
