// The window menu under a private Xvfb, driven with xdotool: the Menu key, Shift+F10 and a right
// click on an untitled window's frame open its popup; its keys and clicks choose; the window
// repaints while a command's dialog is open. Skips when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <graphics.h>
// X11's headers after gtest's: they define names (None, Bool) that gtest uses.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "platform/desktop/modal_pump.h"
#include "platform/desktop/printers.h"
#include "platform/display/x11/x11_threads.h"
#include "print/menu_commands.h"
#include "print/print_support.h"
#include "runtime/screen_picture.h"
#include "runtime/window_host.h"
#include "runtime/window_menu.h"
#include "support/headless_window.h"
#include "support/x11_session.h"

namespace rastelle::testing {
namespace {

// The menu's popup when it is up: its place on the screen and size.
struct Popup {
  ::Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};
Popup find_popup(Display* d) {
  Popup p;
  p.window =
      find_top(d, [](::Window, const XWindowAttributes& a) { return a.override_redirect != 0; });
  if (p.window != 0) {
    XWindowAttributes a;
    XGetWindowAttributes(d, p.window, &a);
    p.x = a.x;
    p.y = a.y;
    p.width = a.width;
    p.height = a.height;
  }
  return p;
}

bool popup_up(Display* d) {
  return wait_until([&] { return find_popup(d).window != 0; }, std::chrono::milliseconds(3000));
}
bool popup_down(Display* d) {
  return wait_until([&] { return find_popup(d).window == 0; }, std::chrono::milliseconds(3000));
}

using menu_commands::commands_run;
using menu_commands::last_command;
using menu_commands::pump_wait_ms;
using menu_commands::ran_on_window_thread;

class MenuX11 : public X11SessionTest {
 protected:
  void SetUp() override {
    needs_xdotool();
    X11SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    menu_commands::start_recording();
  }
  void TearDown() override {
    closegraph(ALL_WINDOWS);
    install_menu_command_runner(nullptr);
    X11SessionTest::TearDown();
  }
  ::Window open(const char* title, int left, int top) {
    EXPECT_GE(initwindow(200, 150, title, left, top), 0);
    const ::Window w = window_titled(display_, title);
    EXPECT_NE(w, 0u);
    EXPECT_EQ(run_program({"xdotool", "windowfocus", "--sync", std::to_string(w)}), 0);
    return w;
  }
  int keys(std::initializer_list<std::string> names) {
    std::vector<std::string> args = {"xdotool", "key", "--delay", "30"};
    args.insert(args.end(), names.begin(), names.end());
    return run_program(args);
  }
  // A marker key typed after the rest: once it arrives, what came before has been handled.
  int next_key_after_marker() {
    keys({"numbersign"});
    if (!wait_until([] { return kbhit() != 0; }, std::chrono::milliseconds(5000))) return -1000;
    return getch();
  }
};

TEST_F(MenuX11, MenuKeyOpensThePopupAtTheWindowsTopLeft) {
  const ::Window w = open("menu key", 40, 30);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(keys({"Menu"}), 0);
  ASSERT_TRUE(popup_up(display_));
  const Popup p = find_popup(display_);
  int wx = 0, wy = 0;
  ::Window child;
  XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &wx, &wy, &child);
  EXPECT_EQ(p.x, wx);
  EXPECT_EQ(p.y, wy);
  const MenuLayout layout = menu_layout();
  EXPECT_EQ(p.width, layout.width);
  EXPECT_EQ(p.height, layout.height);
  // It shows the menu's picture, its first command selected.
  const raster::Rect save = layout.items[1];
  EXPECT_TRUE(screen_shows(display_, p.window, save.left + 2, save.top + 1, 0x000080u));

  ASSERT_EQ(keys({"Escape"}), 0);
  EXPECT_TRUE(popup_down(display_));
  EXPECT_EQ(next_key_after_marker(), '#');  // neither Menu nor Escape reached the queue
  EXPECT_EQ(commands_run.load(), 0);
}

TEST_F(MenuX11, KeysChooseACommandRunOnTheWindowThread) {
  ASSERT_NE(open("menu keys", 10, 10), 0u);
  ASSERT_EQ(keys({"shift+F10"}), 0);
  ASSERT_TRUE(popup_up(display_));
  ASSERT_EQ(keys({"Down", "Down", "Return"}), 0);
  EXPECT_TRUE(popup_down(display_));
  EXPECT_EQ(next_key_after_marker(), '#');
  EXPECT_EQ(last_command.load(), MenuCommand::kPrint45);
  EXPECT_TRUE(ran_on_window_thread.load());
  // Shift+F10 then Return: the first command.
  ASSERT_EQ(keys({"shift+F10", "Return"}), 0);
  EXPECT_EQ(next_key_after_marker(), '#');
  EXPECT_EQ(last_command.load(), MenuCommand::kSaveImage);
}

TEST_F(MenuX11, ClicksChooseAndAClickOutsideCloses) {
  ASSERT_NE(open("menu clicks", 10, 10), 0u);
  ASSERT_EQ(keys({"Menu"}), 0);
  ASSERT_TRUE(popup_up(display_));
  Popup p = find_popup(display_);
  const raster::Rect print7 = menu_layout().items[4];
  ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", std::to_string(p.x + print7.left + 10),
                         std::to_string(p.y + print7.top + 4), "click", "1"}),
            0);
  EXPECT_TRUE(popup_down(display_));
  EXPECT_TRUE(wait_until([] { return commands_run.load() == 1; }, std::chrono::seconds(5)));
  EXPECT_EQ(last_command.load(), MenuCommand::kPrint7);

  // Outside: the menu closes, nothing runs, and the click is no one's.
  ASSERT_EQ(keys({"Menu"}), 0);
  ASSERT_TRUE(popup_up(display_));
  ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", "600", "500", "click", "1"}), 0);
  EXPECT_TRUE(popup_down(display_));
  EXPECT_EQ(next_key_after_marker(), '#');
  EXPECT_EQ(commands_run.load(), 1);
  EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
}

TEST_F(MenuX11, AtScaleTwoTheMenuIsTwiceAsLargeAndItsClicksChoose) {
  struct ScaleTwo {
    ScaleTwo() { setenv("RASTELLE_SCALE", "2", 1); }
    ~ScaleTwo() { unsetenv("RASTELLE_SCALE"); }
  } scale;
  const ::Window w = open("menu scaled", 10, 10);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(keys({"Menu"}), 0);
  ASSERT_TRUE(popup_up(display_));
  const Popup p = find_popup(display_);
  int wx = 0, wy = 0;
  ::Window child;
  XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &wx, &wy, &child);
  EXPECT_EQ(p.x, wx);
  EXPECT_EQ(p.y, wy);
  const MenuLayout layout = menu_layout();
  EXPECT_EQ(p.width, 2 * layout.width);
  EXPECT_EQ(p.height, 2 * layout.height);
  const raster::Rect save = layout.items[1];  // selected: each of its pixels a 2 x 2 block
  EXPECT_TRUE(
      screen_shows(display_, p.window, 2 * (save.left + 2) + 1, 2 * (save.top + 1) + 1, 0x000080u));
  const raster::Rect print7 = layout.items[4];
  ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync",
                         std::to_string(p.x + 2 * (print7.left + 10) + 1),
                         std::to_string(p.y + 2 * (print7.top + 4) + 1), "click", "1"}),
            0);
  EXPECT_TRUE(popup_down(display_));
  EXPECT_TRUE(wait_until([] { return commands_run.load() == 1; }, std::chrono::seconds(5)));
  EXPECT_EQ(last_command.load(), MenuCommand::kPrint7);
}

TEST_F(MenuX11, RightClickOnTheFrameOfAnUntitledWindowOpensItAtThePointer) {
  const ::Window w = open("", 100, 100);
  ASSERT_NE(w, 0u);
  // In the drawing area a right click is the program's, and no menu opens.
  ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", "150", "150", "click", "3"}), 0);
  ASSERT_TRUE(
      wait_until([] { return ismouseclick(WM_RBUTTONUP); }, std::chrono::milliseconds(5000)));
  EXPECT_EQ(find_popup(display_).window, 0u);
  // On the frame (3 pixels wide round the drawing area) it opens the menu where the pointer is.
  ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", "101", "140", "click", "3"}), 0);
  ASSERT_TRUE(popup_up(display_));
  const Popup p = find_popup(display_);
  EXPECT_EQ(p.x, 101);
  EXPECT_EQ(p.y, 140);
  ASSERT_EQ(keys({"Down", "Return"}), 0);  // nothing was selected: Down selects the first
  EXPECT_TRUE(popup_down(display_));
  EXPECT_TRUE(wait_until([] { return commands_run.load() == 1; }, std::chrono::seconds(5)));
  EXPECT_EQ(last_command.load(), MenuCommand::kSaveImage);
}

TEST_F(MenuX11, WindowRepaintsWhileACommandsDialogIsOpen) {
  const ::Window w = open("menu repaint", 10, 10);
  ASSERT_NE(w, 0u);
  pump_wait_ms.store(3000);
  ASSERT_EQ(keys({"Menu", "Return"}), 0);
  ASSERT_TRUE(wait_until([] { return last_command.load() != MenuCommand::kNone; },
                         std::chrono::seconds(5)));
  // The command is still "in its dialog": drawing goes on and reaches the screen.
  setfillstyle(SOLID_FILL, COLOR(255, 0, 0));
  bar(10, 10, 60, 60);
  EXPECT_TRUE(screen_shows(display_, w, 30, 30, 0xff0000u, std::chrono::milliseconds(2000)));
  EXPECT_EQ(commands_run.load(), 0);  // the dialog was still open then
  EXPECT_TRUE(wait_until([] { return commands_run.load() == 1; }, std::chrono::seconds(5)));
}

TEST_F(MenuX11, SaveAndPrintCommandsWriteTheirFiles) {
  install_menu_command_runner(nullptr);  // the real commands
  const std::string dir = temp_dir();
  const std::string bmp = dir + "/saved.bmp", pdf = dir + "/printed.pdf";
  setenv("RASTELLE_SAVE_PATH", bmp.c_str(), 1);
  setenv("RASTELLE_PRINTER", ("pdf:" + pdf).c_str(), 1);
  ASSERT_NE(open("menu files", 10, 10), 0u);
  ASSERT_EQ(keys({"shift+F10", "Return"}), 0);
  EXPECT_TRUE(wait_until([&] { return access(bmp.c_str(), F_OK) == 0; }, std::chrono::seconds(10)));
  ASSERT_EQ(keys({"Menu", "Down", "Return"}), 0);
  EXPECT_TRUE(wait_until([&] { return access(pdf.c_str(), F_OK) == 0; }, std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string bytes = read_file(bmp);
  ASSERT_GE(bytes.size(), 26u);
  const auto le16 = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  EXPECT_EQ(le16(18), 200);  // exactly the window: 200 x 150
  EXPECT_EQ(le16(22), 150);
  EXPECT_EQ(read_file(pdf).substr(0, 5), "%PDF-");
  unsetenv("RASTELLE_SAVE_PATH");
  unsetenv("RASTELLE_PRINTER");
  desktop::printer_settings().set(desktop::PrinterChoice{});
  run_program({"rm", "-rf", dir});
}

// Without a printer (no print system here) a print is not a dead end: the menu's print commands
// and printimage open the print dialog with "Save as PDF file..." chosen, its file on the
// locale's paper.
TEST_F(MenuX11, WithoutAPrinterPrintsOpenTheDialogOnThePdfFile) {
  install_menu_command_runner(nullptr);  // the real commands
  const std::string dir = temp_dir(), pdf = dir + "/Rastelle.pdf";
  struct Environment {
    explicit Environment(const std::string& home) {
      if (const char* old = std::getenv("HOME")) home_ = old;
      setenv("HOME", home.c_str(), 1);  // the dialog offers HOME/Rastelle.pdf
      setenv("CUPS_SERVER", "/nonexistent/rastelle-cups.sock", 1);
      setenv("LC_PAPER", "en_US.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("RASTELLE_PRINTER");
      desktop::printer_settings().set(desktop::PrinterChoice{});
    }
    ~Environment() {
      if (home_) setenv("HOME", home_->c_str(), 1);
      unsetenv("CUPS_SERVER");
      unsetenv("LC_PAPER");
      desktop::printer_settings().set(desktop::PrinterChoice{});
    }
    std::optional<std::string> home_;
  } environment(dir);
  // The print dialog, once it is up (0 when it does not come).
  const auto find_dialog = [&] {
    return wait_for_top(display_, [&](::Window w, const XWindowAttributes&) {
      return window_class(display_, w) == "Rastelle-print";
    });
  };
  const auto press_return = [&](::Window dialog) {
    return run_program({"xdotool", "windowfocus", "--sync", std::to_string(dialog)}) == 0 &&
           keys({"Return"}) == 0;
  };
  // The dialog shows a question (its one red line) about the PDF file.
  const auto shows_question = [&](::Window dialog) {
    return wait_until(
        [&] {
          XWindowAttributes a;
          if (!XGetWindowAttributes(display_, dialog, &a)) return false;
          XImage* image = XGetImage(display_, dialog, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
          if (image == nullptr) return false;
          bool red = false;
          for (int y = 0; y < a.height && !red; ++y)
            for (int x = 0; x < a.width && !red; ++x) {
              const unsigned long p = XGetPixel(image, x, y);
              red = (p >> 16 & 0xff) > 100 && (p >> 8 & 0xff) < 60 && (p & 0xff) < 60;
            }
          XDestroyImage(image);
          return red;
        },
        std::chrono::milliseconds(5000));
  };
  const auto printed_on_letter = [&] {
    if (!wait_until([&] { return access(pdf.c_str(), F_OK) == 0; }, std::chrono::seconds(10)))
      return false;
    double width = 0, height = 0;
    return pdf_page_size(pdf, dir, width, height) && width == 612 && height == 792;
  };
  const auto inode = [&] {
    struct stat s {};
    return stat(pdf.c_str(), &s) == 0 ? s.st_ino : 0;
  };

  ASSERT_NE(open("no printer", 10, 10), 0u);
  ASSERT_EQ(keys({"Menu", "Down", "Return"}), 0);
  const ::Window first = find_dialog();
  ASSERT_NE(first, 0u) << "no print dialog";
  ASSERT_TRUE(press_return(first));
  EXPECT_TRUE(printed_on_letter());

  // printimage, with the file there now: the dialog asks before it replaces it.
  desktop::printer_settings().set(desktop::PrinterChoice{});
  const ino_t before = inode();
  std::thread user([&] {
    const ::Window dialog = find_dialog();
    ASSERT_NE(dialog, 0u) << "no print dialog";
    ASSERT_TRUE(press_return(dialog));
    EXPECT_TRUE(shows_question(dialog));
    EXPECT_EQ(inode(), before);  // not replaced yet
    EXPECT_TRUE(press_return(dialog));
  });
  printimage(nullptr, 2.0, 0.75, 0.75, 0, 0, 199, 149, false, nullptr);
  user.join();
  EXPECT_NE(inode(), before);  // replaced, by a new file of the same name
  EXPECT_TRUE(printed_on_letter());
  run_program({"rm", "-rf", dir});
}

}  // namespace
}  // namespace rastelle::testing
