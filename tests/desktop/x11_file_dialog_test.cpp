// Our own X11 dialogs under a private Xvfb, answered with xdotool as a user would. The file
// dialog: a typed path and Return, a folder entered and a listed file chosen, Escape. The
// message box: closed by Return and by its close button. The print dialog: an entry chosen by
// keyboard and the PDF path typed, Escape. Skips without Xvfb or xdotool.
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
#include "platform/desktop/message_box.h"
#include "platform/desktop/x11/x11_print_dialog.h"
#include "platform/display/x11/x11_threads.h"
#include "support/x11_session.h"

namespace rastelle::desktop {
namespace {

using rastelle::testing::program_exists;
using rastelle::testing::run_program;
using rastelle::testing::send_close_request;

class X11FileDialogTest : public rastelle::testing::X11SessionTest {
 protected:
  void SetUp() override {
    needs_xdotool();
    needs_own_dialogs();
    X11SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    unsetenv("RASTELLE_OPEN_PATH");
    unsetenv("RASTELLE_SAVE_PATH");
    folder_ = std::filesystem::path(::testing::TempDir()) /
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
    return rastelle::testing::wait_for_top(d, [&](::Window w, const XWindowAttributes&) {
      return rastelle::testing::window_name(d, w) == title;
    });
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

TEST_F(X11FileDialogTest, MessageBoxClosesOnReturnAndOnItsCloseButton) {
  for (const bool by_button : {false, true}) {
    auto shown = std::async(std::launch::async,
                            [] { return show_message_box("Error", "something failed"); });
    const ::Window box = find_dialog("Error");
    ASSERT_NE(box, 0u);
    EXPECT_EQ(rastelle::testing::window_class(display_, box), "Rastelle-message");
    if (by_button) {
      send_close_request(display_, box);
    } else {
      EXPECT_EQ(run_program({"xdotool", "keydown", "--window", std::to_string(box), "Return"}), 0);
    }
    ASSERT_EQ(shown.wait_for(std::chrono::seconds(10)), std::future_status::ready) << by_button;
    EXPECT_TRUE(shown.get());
    if (!by_button) run_program({"xdotool", "keyup", "Return"});
  }
}

TEST_F(X11FileDialogTest, PrintDialogTakesTheEntryAndPathChosenAndEscapeCancels) {
  PrintDialogModel model;
  model.destinations = {{"alpha", "First floor"}, {"beta", ""}};
  model.pdf_path = (folder_ / "page.pdf").string();
  model.selected = 0;
  auto confirmed = std::async(std::launch::async, [&] { return show_x11_print_dialog(model); });
  ::Window dialog = find_dialog("Print");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(rastelle::testing::window_class(display_, dialog), "Rastelle-print");
  // Its picture reaches the window: the face, and the first printer's row lit.
  const auto shows = [&](int x, int y, unsigned long colour) {
    return rastelle::testing::wait_until(
        [&] { return rastelle::testing::screen_pixel_at(display_, dialog, x, y) == colour; },
        std::chrono::milliseconds(3000));
  };
  EXPECT_TRUE(shows(4, 4, 0xf0f0f0));
  EXPECT_TRUE(shows(400, 44, 0x3366bf));
  std::string id = std::to_string(dialog);
  // Down twice: the PDF entry, whose path then takes what is typed.
  for (const char* key : {"Down", "Down", "x"})
    EXPECT_EQ(run_program({"xdotool", "key", "--window", id, key}), 0) << key;
  EXPECT_EQ(run_program({"xdotool", "keydown", "--window", id, "Return"}), 0);
  ASSERT_EQ(confirmed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(confirmed.get());
  run_program({"xdotool", "keyup", "Return"});
  EXPECT_EQ(model.selected, 2);
  EXPECT_EQ(model.pdf_path, (folder_ / "page.pdfx").string());

  auto cancelled = std::async(std::launch::async, [&] { return show_x11_print_dialog(model); });
  dialog = find_dialog("Print");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(run_program({"xdotool", "keydown", "--window", std::to_string(dialog), "Escape"}), 0);
  ASSERT_EQ(cancelled.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(cancelled.get());
  run_program({"xdotool", "keyup", "Escape"});
}

}  // namespace
}  // namespace rastelle::desktop
