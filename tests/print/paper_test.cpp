// The paper a print is made for: the locale's (LC_ALL, LC_PAPER, LANG) for PDF files and printers
// that tell none, and a picture scaled down, with one line, when it would reach past the
// printable area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "image/print_job.h"
#include "platform/desktop/locale_paper.h"
#include "platform/desktop/print_page.h"
#include "platform/desktop/printers.h"
#include "print/print_support.h"

namespace rastelle::desktop {
namespace {

// Sets the locale variables for a scope; the locale of the process itself is not changed.
class LocaleVariables {
 public:
  // A null argument removes the variable, so the machine's own settings can't leak into a case.
  // All three values are saved before the first one is changed.
  LocaleVariables(const char* lc_all, const char* lc_paper, const char* lang) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied into a string because a later setenv or unsetenv may invalidate the pointer getenv
      // returned. nullopt keeps "was not set" apart from "was set to an empty string".
      saved_.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    set("LC_ALL", lc_all);
    set("LC_PAPER", lc_paper);
    set("LANG", lang);
  }
  ~LocaleVariables() {
    // Pairs saved_[i] with kNames[i], so saved_ must be filled in the order of kNames. A variable
    // that was unset before is unset again, not left empty.
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

 private:
  // Null unsets, while "" sets an empty value; the case of an empty LC_ALL needs that difference.
  static void set(const char* name, const char* value) {
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_PAPER", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

// Sizes are in points, 72 to the inch: 8.5 x 11 inches is exactly 612 x 792, so plain equality
// will do.
bool is_letter(const PageSize& page) {
  return page.width == 612 && page.height == 792;
}
// A4's 210 x 297 mm is no whole number of points (210 / 25.4 * 72 = 595.276), hence the tolerance.
bool is_a4(const PageSize& page) {
  return std::abs(page.width - 595.28) < 0.01 && std::abs(page.height - 841.89) < 0.01;
}

TEST(LocalePaper, TerritoriesThatUseLetter) {
  struct Case {
    const char* locale;
    bool letter;
  };
  // The territory decides, not the language: en_CA and fr_CA both give Letter, es_MX and es_ES
  // differ. An encoding or @ suffix changes nothing. The territory must match whole, so en_USA is
  // not taken for US, and a name with no territory gives A4.
  const Case cases[] = {
      {"en_US.UTF-8", true}, {"en_CA", true},        {"fr_CA.UTF-8", true},
      {"es_MX.utf8", true},  {"en_PH", true},        {"es_CL@euro", true},
      {"es_PR.UTF-8", true}, {"en_GB.UTF-8", false}, {"de_DE", false},
      {"fr_FR@euro", false}, {"es_ES.UTF-8", false}, {"C", false},
      {"POSIX", false},      {"C.UTF-8", false},     {"", false},
      {"_", false},          {"en", false},          {"en_USA.UTF-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const PageSize page = paper_of_territory(c.locale);
    EXPECT_TRUE(c.letter ? is_letter(page) : is_a4(page));
  }
  EXPECT_TRUE(is_a4(paper_of_territory(nullptr)));
}

TEST(LocalePaper, VariablesInTheCLibrarysOrder) {
  struct Case {
    const char* name;
    const char* lc_all;
    const char* lc_paper;
    const char* lang;
    bool letter;
  };
  // The first variable that is set and not empty decides, in the order LC_ALL, LC_PAPER, LANG. "C"
  // counts as set: it gives A4 although LANG names the US.
  const Case cases[] = {
      {"none set", nullptr, nullptr, nullptr, false},
      {"LANG", nullptr, nullptr, "en_US.UTF-8", true},
      {"LC_PAPER over LANG", nullptr, "de_DE.UTF-8", "en_US.UTF-8", false},
      {"LC_PAPER alone", nullptr, "en_CA.UTF-8", "de_DE.UTF-8", true},
      {"LC_ALL over both", "en_GB.UTF-8", "en_US.UTF-8", "en_US.UTF-8", false},
      {"LC_ALL", "es_MX.UTF-8", nullptr, "de_DE", true},
      {"an empty LC_ALL is not set", "", "en_US.UTF-8", nullptr, true},
      {"the C locale prints on A4", "C", nullptr, "en_US.UTF-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each pass, so the variables are restored before the next case sets its own.
    LocaleVariables locale(c.lc_all, c.lc_paper, c.lang);
    const PageSize page = locale_paper();
    EXPECT_TRUE(c.letter ? is_letter(page) : is_a4(page)) << page.width << " x " << page.height;
    EXPECT_EQ(page.origin_x, 0);  // the whole sheet is printable
    EXPECT_EQ(page.right_margin, 0);
  }
}

// An installed locale says its paper itself: a locale named for Germany but made from en_US's
// data prints on Letter, which its name alone would not say.
TEST(LocalePaper, AnInstalledLocaleTellsItsOwnPaper) {
  if (!testing::program_exists("localedef")) GTEST_SKIP() << "localedef is not installed";
  const std::string dir = testing::temp_dir();
  if (testing::run_program({"localedef", "-i", "en_US", "-f", "UTF-8", dir + "/de_DE.UTF-8"}) != 0)
    GTEST_SKIP() << "localedef cannot make a locale here (the locales package is missing)";
  // LOCPATH makes the C library look for locales in this directory, where the one just built is
  // found under its German name.
  setenv("LOCPATH", dir.c_str(), 1);
  {
    LocaleVariables locale(nullptr, "de_DE.UTF-8", nullptr);
    EXPECT_TRUE(is_letter(locale_paper()));
  }
  unsetenv("LOCPATH");
  testing::run_program({"rm", "-rf", dir});
}

TEST(PrintGeometry, PicturesThatDoNotFitAreScaledDown) {
  const double inf = std::numeric_limits<double>::infinity();
  // The expected sizes are in dots at 600 to the inch. "fits": 7.0 * 600 = 4200 wide, 4200 * 480 /
  // 640 = 3150 high. "too wide": the area's 8.0 inches less the 0.75 margin leave 7.25, so 4350
  // dots, and the height of 3262.5 is cut to 3262. Only the left margin is taken off; the picture
  // may run to the area's right edge.
  struct Case {
    const char* name;
    double width;
    int cx, cy;
    PrintableArea area;
    bool scaled, image, no_room;
    double printed_width;
    int image_width, image_height;
  };
  // A title, margins of 0.75 inch: the picture starts 1 inch down.
  const Case cases[] = {
      {"fits", 7.0, 640, 480, {8.0, 10.5}, false, true, false, 7.0, 4200, 3150},
      {"exactly to the edge", 7.25, 640, 480, {8.0, 10.5}, false, true, false, 7.25, 4350, 3262},
      {"too wide", 9.0, 640, 480, {8.0, 10.5}, true, true, false, 7.25, 4350, 3262},
      // Tall: 4 inches wide would be 12 high; 9.5 inches from the top margin leave 3.166 wide.
      {"too tall", 4.0, 300, 900, {8.0, 10.5}, true, true, false, 9.5 / 3, 1900, 5700},
      {"no room past the margins", 2.0, 640, 480, {0.5, 10.5}, false, false, true, 0, 0, 0},
      {"unbounded", 40.0, 640, 480, {inf, inf}, false, true, false, 40.0, 24000, 18000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrintGeometry g =
        layout_print_page(true, c.width, 0.75, 0.75, c.cx, c.cy, 600, 600, true, c.area);
    EXPECT_EQ(g.scaled_to_fit, c.scaled);
    EXPECT_EQ(g.image, c.image);
    // no_room is a result apart from scaled_to_fit: with an area 0.5 inch wide and a margin of
    // 0.75 nothing is left to scale into, so there is no picture, yet the title is still expected.
    EXPECT_EQ(g.no_room, c.no_room);
    EXPECT_NEAR(g.printed_width, c.printed_width, 1e-9);
    EXPECT_EQ(g.image_width, c.image_width);
    EXPECT_EQ(g.image_height, c.image_height);
    EXPECT_TRUE(g.title);
    // Offset and size together must stay within the area, in dots. With the unbounded area the
    // limits are infinite and the checks hold trivially.
    if (g.image) {
      EXPECT_LE(g.image_x + g.image_width, c.area.width * 600);
      EXPECT_LE(g.image_y + g.image_height, c.area.height * 600);
    }
  }
}

class PdfFilePaper : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns from SetUp at once and the test body does not run, but TearDown still
    // does, with dir_ empty.
    for (const char* tool : {"pdftocairo", "pdfinfo"})
      if (!testing::program_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    dir_ = testing::temp_dir();
    ASSERT_TRUE(capture_.allocate(640, 480));
    // Solid red, so that the picture's extent can be found by colour on the rendered page.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        capture_.row(y)[x] = 0xff0000;
  }
  void TearDown() override {
    // dir_ is empty when SetUp skipped before making the directory; there is nothing to remove
    // then.
    if (!dir_.empty()) testing::run_program({"rm", "-rf", dir_});
  }
  std::string dir_;
  raster::Surface capture_;
};

TEST_F(PdfFilePaper, SaveAsPdfUsesTheLocalesPaper) {
  struct Case {
    const char* lc_paper;
    double width, height;
  };
  const Case cases[] = {{"en_US.UTF-8", 612, 792}, {"de_DE.UTF-8", 595.28, 841.89}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lc_paper);
    // LC_ALL is cleared as well, since it would win over the LC_PAPER under test.
    LocaleVariables locale(nullptr, c.lc_paper, nullptr);
    // Both cases print to the same path, so the second also replaces the first one's file.
    const std::string path = dir_ + "/paper.pdf";
    const PrinterChoice choice{PrinterChoice::Kind::kPdfFile, path, {}};
    // At 2 inches wide the picture fits either sheet, so only the page size differs between the
    // cases.
    ASSERT_TRUE(image::print_capture(choice, "Paper", 2.0, 0.75, 0.75, capture_));
    double width = 0, height = 0;
    ASSERT_TRUE(testing::pdf_page_size(path, dir_, width, height));
    EXPECT_NEAR(width, c.width, 0.01);
    EXPECT_NEAR(height, c.height, 0.01);
  }
}

TEST_F(PdfFilePaper, TooWideIsScaledDownToTheSheetWithOneLine) {
  LocaleVariables locale(nullptr, "en_US.UTF-8", nullptr);  // Letter, 8.5 inches wide
  const std::string path = dir_ + "/wide.pdf";
  const PrinterChoice choice{PrinterChoice::Kind::kPdfFile, path, {}};
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(image::print_capture(choice, "Wide", 12.0, 0.75, 0.75, capture_));
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The message gives both widths: the 12 inches asked for and the 8.5 - 0.75 = 7.75 that are left
  // beside the margin.
  EXPECT_NE(err.find("12.00 inches wide does not fit on the paper"), std::string::npos) << err;
  EXPECT_NE(err.find("scaled down to 7.75 inches wide"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The picture reaches the sheet's right edge and no further: 7.75 inches from the margin.
  testing::Box box;
  // 5100 is the sheet's 8.5 inches at 600 dots to the inch. The margin is 0.75 * 600 = 450 and the
  // width 7.75 * 600 = 4650, which add up to 5100, the right edge. The height is 4650 * 480 / 640
  // = 3487.5, cut to 3487.
  ASSERT_TRUE(testing::red_box_of_pdf(path, dir_, box, false, 0, 5100, 5000));
  EXPECT_EQ(box.left, 450);
  EXPECT_EQ(box.width, 4650);
  EXPECT_EQ(box.height, 3487);
}

}  // namespace
}  // namespace rastelle::desktop
