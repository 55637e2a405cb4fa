// printimage on a window, and the menu's commands carried out for real, without a screen: the
// print answered by RASTELLE_PRINTER=pdf:PATH, the save by RASTELLE_SAVE_PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include "platform/desktop/printers.h"
#include "platform/display/keysyms.h"
#include "print/print_support.h"
#include "runtime/window_host.h"
#include "runtime/window_menu.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

namespace ks = display::keysym;

// Runs printimage and the window menu from end to end on a headless window. The fixture fills a
// 640 x 480 window with red and names a PDF in a temporary directory as the printer; the tests
// then print, render the PDF and measure the red area. Menu commands are given as injected key
// events, and the tests wait for the resulting file to appear. The printer choice and the
// environment variables belong to the whole process, so they are reset both before and after a
// test.
class PrintWindow : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (const char* tool : {"pdftocairo", "pdftotext"})
      if (!program_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    // A choice left by an earlier test would otherwise count as this test's last printer.
    desktop::printer_settings().set(desktop::PrinterChoice{});
    unsetenv("RASTELLE_SAVE_PATH");
    dir_ = temp_dir();
    pdf_ = dir_ + "/out.pdf";
    // Must be set before a test prints: it takes the place of the dialog's answer, and the "pdf:"
    // prefix sends the page to a file.
    setenv("RASTELLE_PRINTER", ("pdf:" + pdf_).c_str(), 1);
    // A red window.
    ASSERT_GE(initwindow(640, 480, "Print me"), 0);
    // Pure red is what red_box looks for: red above 200, green and blue below 60.
    setfillstyle(SOLID_FILL, COLOR(255, 0, 0));
    bar(0, 0, 640, 480);  // bar leaves out its right column and bottom row
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    unsetenv("RASTELLE_PRINTER");
    unsetenv("RASTELLE_SAVE_PATH");
    desktop::printer_settings().set(desktop::PrinterChoice{});
    if (!dir_.empty()) run_program({"rm", "-rf", dir_});
  }
  Box printed_box() {
    Box box;
    EXPECT_TRUE(red_box_of_pdf(pdf_, dir_, box));
    return box;
  }
  std::string printed_text() {
    EXPECT_EQ(run_to_file({"pdftotext", pdf_, "-"}, dir_ + "/text.txt"), 0);
    return read_file(dir_ + "/text.txt");
  }
  // Events go to the current window, so initwindow must have run first.
  void play_keys(std::initializer_list<display::Event> events) {
    for (const display::Event& e : events)
      inject_event(*current_window().window_handle, e);
  }
  static display::Event key(std::uint32_t keysym, unsigned modifiers = 0) {
    display::Event e;
    e.type = display::EventType::kKey;
    e.keysym = keysym;
    e.modifiers = modifiers;
    return e;
  }
  // Polls every 10 ms for at most 10 seconds. It sees only that the name exists, so a file left
  // from an earlier step would end the wait at once.
  bool wait_for_file(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (access(path.c_str(), F_OK) != 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  std::string dir_, pdf_;
};

TEST_F(PrintWindow, ExplicitCallKeepsTheWholeWindowRule) {
  // The full-window rectangle captures 641 x 481 pixels: the worked example's figures.
  printimage(nullptr, 4.5, 0.75, 0.75, 0, 0, INT_MAX, INT_MAX, false, nullptr);
  // The picture, its black column and row beyond the page included (below the title's line).
  Box box;
  // Any ink counts here because the extra column and row are black, not red. The scan starts at
  // row 580, between the title at 450 and the picture at 600, and 2700 * 481 / 641 gives the
  // height 2026.
  ASSERT_TRUE(red_box_of_pdf(pdf_, dir_, box, true, 580));
  EXPECT_EQ(box.left, 450);
  EXPECT_EQ(box.top, 600);
  EXPECT_EQ(box.width, 2700);
  EXPECT_EQ(box.height, 2026);
  EXPECT_NE(printed_text().find("Print me"), std::string::npos);  // the caption
}

TEST_F(PrintWindow, TitlesGivenEmptyAndNull) {
  // Right and bottom are inclusive: 0 to 639 and 0 to 479 capture 640 x 480, which at 2 inches
  // gives 1200 x 900.
  printimage("Given title", 2.0, 0.75, 0.75, 0, 0, 639, 479, false, nullptr);
  EXPECT_NE(printed_text().find("Given title"), std::string::npos);
  Box box = printed_box();
  EXPECT_EQ(box.top, 600);
  EXPECT_EQ(box.width, 1200);
  EXPECT_EQ(box.height, 900);

  // Empty differs from null: null prints the window's caption, while empty prints no title and
  // gives its space to the picture.
  printimage("", 2.0, 0.75, 0.75, 0, 0, 639, 479, false, nullptr);
  // pdftotext ends a page with a form feed, so that character is allowed.
  EXPECT_EQ(printed_text().find_first_not_of(" \n\f"), std::string::npos);  // no text at all
  box = printed_box();
  EXPECT_EQ(box.left, 450);
  EXPECT_EQ(box.top, 450);  // the picture at the top margin itself
}

TEST_F(PrintWindow, MenuPrintCapturesExactlyTheWindow) {
  struct Case {
    std::vector<display::Event> keys;
    Box expected;
  };
  // The menu opens on its first entry, the save. One Down reaches the 2 inch print, two the 4.5
  // inch one, and Up from the first entry wraps round to the 7 inch one.
  const Case cases[] = {
      {{key(ks::kMenu), key(ks::kDown), key(ks::kReturn)}, {450, 600, 1200, 900}},
      {{key(ks::kMenu), key(ks::kDown), key(ks::kDown), key(ks::kReturn)}, {450, 600, 2700, 2025}},
      {{key(ks::kF10, display::kShiftModifier), key(ks::kUp), key(ks::kReturn)},
       {450, 600, 4200, 3150}},
  };
  for (const Case& c : cases) {
    // Without this, wait_for_file would find the previous case's PDF and the old page would be
    // measured.
    std::remove(pdf_.c_str());
    for (const display::Event& e : c.keys)
      play_keys({e});
    ASSERT_TRUE(wait_for_file(pdf_));
    const Box box = printed_box();
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.height, c.expected.height);
    EXPECT_NE(printed_text().find("Print me"), std::string::npos);
  }
  EXPECT_EQ(kbhit(), 0);  // none of the menu's keys reached the program
}

TEST_F(PrintWindow, MenuSaveWritesExactlyTheWindow) {
  const std::string bmp = dir_ + "/saved.bmp";
  setenv("RASTELLE_SAVE_PATH", bmp.c_str(), 1);
  play_keys({key(ks::kF10, display::kShiftModifier), key(ks::kReturn)});
  ASSERT_TRUE(wait_for_file(bmp));
  // wait_for_file returns as soon as the name exists; the pause gives the writer time to put the
  // contents in.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string bytes = read_file(bmp);
  // A BMP starts with a 14-byte file header and a 40-byte info header; the width is at offset 18
  // and the height at 22.
  ASSERT_GE(bytes.size(), 54u);
  const auto le32 = [&](std::size_t at) {
    // Through unsigned char, so that a byte above 127 is not sign-extended over the others: 640 is
    // stored as 80 02 00 00.
    return static_cast<std::int32_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                     static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                     static_cast<unsigned char>(bytes[at + 3]) << 24);
  };
  EXPECT_EQ(le32(18), 640);
  // A BMP stores a negative height when its rows run from the top down.
  EXPECT_EQ(std::abs(le32(22)), 480);
}

// The menu saves and prints what the window shows, from its top-left corner, whatever viewport
// the program has set; the explicit calls count from the viewport, as every drawing call does.
TEST_F(PrintWindow, MenuCommandsTakeWhatTheWindowShowsWhateverTheViewport) {
  setfillstyle(SOLID_FILL, COLOR(0, 0, 255));
  bar(0, 0, 10, 10);  // a blue corner, then a viewport away from it
  setviewport(50, 50, 300, 200, 1);

  play_keys({key(ks::kMenu), key(ks::kDown), key(ks::kReturn)});
  ASSERT_TRUE(wait_for_file(pdf_));
  const Box box = printed_box();
  EXPECT_EQ(box.left, 450);
  EXPECT_EQ(box.top, 600);
  EXPECT_EQ(box.width, 1200);  // red to the picture's edges: no strip of what is not shown
  EXPECT_EQ(box.height, 900);

  const std::string bmp = dir_ + "/shown.bmp";
  setenv("RASTELLE_SAVE_PATH", bmp.c_str(), 1);
  play_keys({key(ks::kMenu), key(ks::kReturn)});
  ASSERT_TRUE(wait_for_file(bmp));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string bytes = read_file(bmp);
  // A 24-bit picture, bottom row first, 640 * 3 bytes a row: (x, y) as 0xRRGGBB.
  const auto pixel = [&](int x, int y) {
    const std::size_t at = 54 + (std::size_t(479 - y) * 640 + x) * 3;
    if (at + 2 >= bytes.size()) return 0xffffffffu;
    return unsigned(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           unsigned(static_cast<unsigned char>(bytes[at]));
  };
  ASSERT_EQ(bytes.size(), 54u + 640 * 480 * 3);
  EXPECT_EQ(pixel(0, 0), 0x0000ffu);      // the window's corner
  EXPECT_EQ(pixel(639, 479), 0xff0000u);  // and its last pixel, not black

  // writeimagefile itself counts from the viewport: its (0, 0) is the window's (50, 50).
  const std::string corner = dir_ + "/corner.bmp";
  writeimagefile(corner.c_str(), 0, 0, 0, 0, false, nullptr);
  const std::string one = read_file(corner);
  ASSERT_GE(one.size(), 57u);
  EXPECT_EQ(static_cast<unsigned char>(one[56]), 0xff);  // red
  EXPECT_EQ(static_cast<unsigned char>(one[54]), 0x00);
}

TEST_F(PrintWindow, NoDefaultPrinterReportsAndLaterRetries) {
  // With no answer in the environment and a print system that cannot be reached, the print has
  // nowhere to go.
  unsetenv("RASTELLE_PRINTER");
  setenv("CUPS_SERVER", "/nonexistent/rastelle-cups.sock", 1);
  ::testing::internal::CaptureStderr();
  printimage(nullptr, 2.0, 0.75, 0.75, 0, 0, 639, 479, false, nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Unset before the checks, so that the variable does not outlast this print.
  unsetenv("CUPS_SERVER");
  EXPECT_NE(err.find("no default printer"), std::string::npos) << err;
  EXPECT_NE(access(pdf_.c_str(), F_OK), 0);
  setenv("RASTELLE_PRINTER", ("pdf:" + pdf_).c_str(), 1);
  // The failed attempt must not be remembered as a choice: the same call now finds a printer and
  // writes the file.
  printimage(nullptr, 2.0, 0.75, 0.75, 0, 0, 639, 479, false, nullptr);
  EXPECT_EQ(access(pdf_.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace rastelle::testing
