// Our own X11 file dialog under a private Xvfb, answered with xdotool as a user would: a typed
// path and Return, a click on a listed file and OK, Escape. Skips without Xvfb or xdotool.
// X11 headers after gtest's: Xlib defines None, a name gtest uses.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/desktop/file_dialog.h"
#include "platform/display/x11/x11_threads.h"
#include "support/x11_session.h"

namespace rastelle::desktop {
namespace {

using rastelle::testing::program_exists;
using rastelle::testing::run_program;

class X11FileDialogTest : public rastelle::testing::X11SessionTest {
 protected:
  void SetUp() override {
    needs_xdotool();
    X11SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Not a desktop session: our own dialog, not zenity's.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    unsetenv("RASTELLE_OPEN_PATH");
    unsetenv("RASTELLE_SAVE_PATH");
    folder_ = std::filesystem::temp_directory_path() /
              ("rastelle-x11-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "picture.bmp") << "x";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    X11SessionTest::TearDown();
  }

  // The mapped dialog window titled title, waited for up to 5 s; 0 when none appears.
  ::Window find_dialog(const std::string& title) const {
    Display* d = display_;
    ::Window found = 0;
    rastelle::testing::wait_until(
        [&] {
          found = rastelle::testing::find_top(d, [&](::Window w, const XWindowAttributes&) {
            return rastelle::testing::window_name(d, w) == title;
          });
          return found != 0;
        },
        std::chrono::milliseconds(5000));
    return found;
  }

  std::filesystem::path folder_;
};

const FileDialogRequest kOpenBmp{FileDialogKind::kOpen, "Open", "Image files", {"*.BMP"}};

TEST_F(X11FileDialogTest, TypedPathAndReturnAnswer) {
  auto answer = std::async(std::launch::async, [] { return choose_file(kOpenBmp); });
  const ::Window dialog = find_dialog("Open");
  ASSERT_NE(dialog, 0u);
  const std::string path = (folder_ / "picture.bmp").string();
  const std::string id = std::to_string(dialog);
  EXPECT_EQ(run_program({"xdotool", "type", "--window", id, "--delay", "2", path}), 0);
  // The dialog closes on the press: the last key is pressed for the window and released
  // afterwards for the display as a whole (a release aimed at a window that is gone fails, and
  // the key would stay down for the next test).
  EXPECT_EQ(run_program({"xdotool", "keydown", "--window", id, "Return"}), 0);
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(answer.get(), path);
  run_program({"xdotool", "keyup", "Return"});
}

TEST_F(X11FileDialogTest, TypedFolderIsEnteredThenAListedFileIsChosenByKeyboard) {
  auto answer = std::async(std::launch::async, [] { return choose_file(kOpenBmp); });
  const ::Window dialog = find_dialog("Open");
  ASSERT_NE(dialog, 0u);
  const std::string id = std::to_string(dialog);
  // The folder first, then Down twice: "..", then the folder's one file.
  EXPECT_EQ(run_program({"xdotool", "type", "--window", id, "--delay", "2", folder_.string()}), 0);
  for (const char* key : {"Return", "Down", "Down"})
    EXPECT_EQ(run_program({"xdotool", "key", "--window", id, key}), 0) << key;
  EXPECT_EQ(run_program({"xdotool", "keydown", "--window", id, "Return"}), 0);
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(answer.get(), (folder_ / "picture.bmp").string());
  run_program({"xdotool", "keyup", "Return"});
}

TEST_F(X11FileDialogTest, EscapeCancels) {
  const FileDialogRequest save{FileDialogKind::kSave, "Save As", "Bitmap files (*.bmp)", {"*.BMP"}};
  auto answer = std::async(std::launch::async, [&] { return choose_file(save); });
  const ::Window dialog = find_dialog("Save As");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(run_program({"xdotool", "keydown", "--window", std::to_string(dialog), "Escape"}), 0);
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(answer.get(), std::nullopt);
  run_program({"xdotool", "keyup", "Escape"});
}

}  // namespace
}  // namespace rastelle::desktop
