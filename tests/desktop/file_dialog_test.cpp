// The file dialogs: answers from the environment, the cancel of headless runs, and our own
// dialog's folder list, name field and checks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/file_dialog.h"
#include "platform/desktop/file_dialog_state.h"

namespace rastelle::desktop {
namespace {

namespace fs = std::filesystem;

// Sets (or, for null, removes) an environment variable for the length of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Folder {
 public:
  Folder() {
    path_ = fs::path(::testing::TempDir()) /
            ("rastelle-dialog-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const {
    std::ofstream(path_ / name) << "x";
    return (path_ / name).string();
  }
  std::string folder(const std::string& name) const {
    fs::create_directories(path_ / name);
    return (path_ / name).string();
  }
  std::string path() const { return path_.string(); }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

const FileDialogRequest kOpen{FileDialogKind::kOpen, "Open", "Image files", {"*.BMP", "*.PNG"}};
const FileDialogRequest kSave{FileDialogKind::kSave, "Save As", "Bitmap files (*.bmp)", {"*.BMP"}};

TEST(FileDialog, EnvironmentAnswersEachKindAndHeadlessRunsCancel) {
  ScopedEnv backend("RASTELLE_BACKEND", "headless");
  {
    ScopedEnv open("RASTELLE_OPEN_PATH", "/pictures/in.png");
    ScopedEnv save("RASTELLE_SAVE_PATH", "out");
    EXPECT_EQ(choose_file(kOpen), "/pictures/in.png");
    EXPECT_EQ(choose_file(kSave), "out");
  }
  ScopedEnv open("RASTELLE_OPEN_PATH", "");  // empty: no answer
  ScopedEnv save("RASTELLE_SAVE_PATH", nullptr);
  EXPECT_EQ(choose_file(kOpen), std::nullopt);
  EXPECT_EQ(choose_file(kSave), std::nullopt);
  // The x11 backend without a display cancels too, rather than waiting for anyone.
  ScopedEnv x11("RASTELLE_BACKEND", "x11");
  ScopedEnv display("DISPLAY", nullptr);
  EXPECT_EQ(choose_file(kSave), std::nullopt);
}

TEST(FileDialogPatterns, MatchWithoutRegardToCase) {
  const std::vector<std::string> patterns = {"*.BMP", "*.JPG", "shot?.png"};
  struct Case {
    const char* name;
    bool match;
  } cases[] = {{"a.bmp", true},     {"A.BMP", true},   {"x.jpg.bmp", true},
               {"bmp", false},      {"a.bmpx", false}, {"shot1.PNG", true},
               {"shot.png", false}, {".bmp", true},    {"a.jpeg", false}};
  for (const Case& c : cases)
    EXPECT_EQ(matches_patterns(c.name, patterns), c.match) << c.name;
  // No pathological slowness on long names that almost match.
  EXPECT_FALSE(matches_patterns(std::string(5000, 'a'), {"*a*a*a*a*a*b"}));
}

TEST(FileDialogState, ListsSubfoldersThenMatchingFiles) {
  Folder f;
  f.folder("zeta");
  f.folder("alpha");
  f.folder(".hidden");
  f.file("b.bmp");
  f.file("A.PNG");
  f.file("notes.txt");
  FileDialogState state(kOpen, f.path());
  std::vector<std::string> names;
  for (const FolderEntry& e : state.entries())
    names.push_back(e.name + (e.folder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"../", "alpha/", "zeta/", "A.PNG", "b.bmp"}));
  EXPECT_EQ(state.folder(), f.path());
  FileDialogState root(kOpen, "/");
  ASSERT_FALSE(root.entries().empty());
  EXPECT_NE(root.entries()[0].name, "..");  // nothing above the root
}

TEST(FileDialogState, SelectingTypingAndEnteringFolders) {
  Folder f;
  f.folder("sub");
  f.file("sub/in.bmp");
  f.file("top.bmp");
  FileDialogState state(kOpen, f.path());
  state.move(1);  // "..", then "sub"
  state.move(1);
  EXPECT_EQ(state.entries()[state.selected()].name, "sub");
  EXPECT_EQ(state.name(), "");  // a folder does not fill the name
  EXPECT_EQ(state.accept(), FileDialogState::Outcome::kStay);
  EXPECT_EQ(state.folder(), f.path() + "/sub");
  state.move(1);
  state.move(1);
  EXPECT_EQ(state.name(), "in.bmp");
  ASSERT_EQ(state.accept(), FileDialogState::Outcome::kChosen);
  EXPECT_EQ(state.chosen(), f.path() + "/sub/in.bmp");

  FileDialogState typed(kOpen, f.path());
  typed.type("sub");
  EXPECT_EQ(typed.accept(), FileDialogState::Outcome::kStay);  // a folder's name enters it
  EXPECT_EQ(typed.folder(), f.path() + "/sub");
  typed.type("..");
  typed.accept();
  EXPECT_EQ(typed.folder(), f.path());
  typed.type("missing.bmpx");
  typed.backspace();
  EXPECT_EQ(typed.name(), "missing.bmp");
  EXPECT_EQ(typed.accept(), FileDialogState::Outcome::kStay);  // open: the file must exist
  EXPECT_NE(typed.status().find("not found"), std::string::npos);
}

TEST(FileDialogState, SavingOverAFileAsksFirst) {
  Folder f;
  f.file("old.bmp");
  FileDialogState state(kSave, f.path());
  state.type("new");
  ASSERT_EQ(state.accept(), FileDialogState::Outcome::kChosen);  // a new name needs no question
  EXPECT_EQ(state.chosen(), f.path() + "/new");

  FileDialogState replace(kSave, f.path());
  replace.type("old.bmp");
  EXPECT_EQ(replace.accept(), FileDialogState::Outcome::kStay);
  // The question names the button it asks for.
  EXPECT_NE(replace.status().find("old.bmp already exists. Press Save again"), std::string::npos)
      << replace.status();
  EXPECT_EQ(replace.accept(), FileDialogState::Outcome::kChosen);  // asked, and confirmed
  // Changing the name asks again.
  FileDialogState changed(kSave, f.path());
  changed.type("old.bm");
  changed.accept();
  changed.type("p");
  EXPECT_EQ(changed.accept(), FileDialogState::Outcome::kStay);
  FileDialogState no_folder(kSave, f.path());
  no_folder.type("nowhere/x.bmp");
  EXPECT_EQ(no_folder.accept(), FileDialogState::Outcome::kStay);
}

}  // namespace
}  // namespace rastelle::desktop
