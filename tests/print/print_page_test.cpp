// The printed page: its geometry in printer pixels, and the PDF that carries it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/desktop/print_page.h"
#include "print/print_support.h"

namespace rastelle::desktop {
namespace {

using testing::Box;

// Checks printing in two stages: layout_print_page turns inches, capture size and resolution into
// printer pixels, and render_print_page turns that geometry into the bytes of a PDF. The geometry
// is compared field by field against a table. The PDF goes through a file in a temporary directory
// to outside tools, which count its pages, extract its text and render it so that the red picture
// can be measured. Rendering and layout both use 600 dpi, so a measured box can be compared
// directly with the geometry.
struct GeometryCase {
  const char* name;
  // With a title the picture starts a quarter inch below the top margin: 450 + 150 = 600 at 600
  // dpi, 150 + 75 = 225 at 300 dpi.
  bool has_title;
  // All three are inches on paper; the resolution of the matching axis turns them into pixels, so
  // 0.75 becomes 450 at 600 dpi.
  double width, left_margin, top_margin;
  // The capture size sets only the proportions of the picture; its width on paper comes from
  // `width` alone.
  int cx, cy, dpi_x, dpi_y;
  bool takes_images;
  // In order: title, title_x, title_y, image, image_x, image_y, image_width, image_height.
  PrintGeometry expected;
};

TEST(PrintGeometry, Table) {
  // Ordered comparisons with NaN are false, so a test such as `width <= 0` would let it through;
  // the NaN rows cover that.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Heights are cut, not rounded: 7 inches give 4200 pixels across, and 4200 * 481 / 641 = 3151.6
  // becomes 3151. With 300 dpi, 1350 * 480 / 640 = 1012.5 becomes 1012.
  const GeometryCase cases[] = {
      // The explicit full-window call on a 640 x 480 window captures 641 x 481.
      {"2in 641",
       true,
       2.0,
       0.75,
       0.75,
       641,
       481,
       600,
       600,
       true,
       {true, 450, 450, true, 450, 600, 1200, 900}},
      {"4.5in 641",
       true,
       4.5,
       0.75,
       0.75,
       641,
       481,
       600,
       600,
       true,
       {true, 450, 450, true, 450, 600, 2700, 2026}},
      {"7in 641",
       true,
       7.0,
       0.75,
       0.75,
       641,
       481,
       600,
       600,
       true,
       {true, 450, 450, true, 450, 600, 4200, 3151}},
      // The menu captures exactly 640 x 480.
      {"2in 640",
       true,
       2.0,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {true, 450, 450, true, 450, 600, 1200, 900}},
      {"4.5in 640",
       true,
       4.5,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {true, 450, 450, true, 450, 600, 2700, 2025}},
      {"7in 640",
       true,
       7.0,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {true, 450, 450, true, 450, 600, 4200, 3150}},
      // No title: the picture starts at the top margin itself.
      {"no title",
       false,
       2.0,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {false, 0, 0, true, 450, 450, 1200, 900}},
      // A printer that takes no images gets the title alone.
      {"no images",
       true,
       2.0,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       false,
       {true, 450, 450, false, 0, 0, 0, 0}},
      // Two resolutions: the picture keeps its proportions on the paper.
      {"600x300",
       true,
       2.0,
       0.75,
       0.75,
       641,
       481,
       600,
       300,
       true,
       {true, 450, 225, true, 450, 300, 1200, 450}},
      {"300 dpi",
       true,
       4.5,
       1.0,
       0.5,
       640,
       480,
       300,
       300,
       true,
       {true, 300, 150, true, 300, 225, 1350, 1012}},
      // A resolution that the printer cannot have counts as 600 dpi.
      {"dpi 0",
       true,
       2.0,
       0.75,
       0.75,
       640,
       480,
       0,
       -5,
       true,
       {true, 450, 450, true, 450, 600, 1200, 900}},
      // Widths that give no picture.
      {"width 0",
       true,
       0.0,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {true, 450, 450, false, 0, 0, 0, 0}},
      {"width negative",
       true,
       -2.0,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {true, 450, 450, false, 0, 0, 0, 0}},
      {"width NaN",
       true,
       nan,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {true, 450, 450, false, 0, 0, 0, 0}},
      {"width huge",
       true,
       1e300,
       0.75,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {true, 450, 450, false, 0, 0, 0, 0}},
      // A margin that is no number leaves out what it places.
      {"margin NaN",
       true,
       2.0,
       nan,
       0.75,
       640,
       480,
       600,
       600,
       true,
       {false, 0, 0, false, 0, 0, 0, 0}},
      {"empty capture",
       true,
       2.0,
       0.75,
       0.75,
       0,
       0,
       600,
       600,
       true,
       {true, 450, 450, false, 0, 0, 0, 0}},
      // Negative margins are kept (the page shows what lies on it).
      {"negative margin",
       false,
       1.0,
       -0.5,
       -0.5,
       100,
       100,
       600,
       600,
       true,
       {false, 0, 0, true, -300, -300, 600, 600}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PrintGeometry g = layout_print_page(c.has_title, c.width, c.left_margin, c.top_margin,
                                              c.cx, c.cy, c.dpi_x, c.dpi_y, c.takes_images);
    EXPECT_EQ(g.title, c.expected.title);
    // The title's position counts only when there is a title. The picture's fields below are
    // compared in every case, so a page without a picture must hold zeros there.
    if (c.expected.title) {
      EXPECT_EQ(g.title_x, c.expected.title_x);
      EXPECT_EQ(g.title_y, c.expected.title_y);
    }
    EXPECT_EQ(g.image, c.expected.image);
    EXPECT_EQ(g.image_x, c.expected.image_x);
    EXPECT_EQ(g.image_y, c.expected.image_y);
    EXPECT_EQ(g.image_width, c.expected.image_width);
    EXPECT_EQ(g.image_height, c.expected.image_height);
  }
}

TEST(PrintTitle, Utf8KeptLatin1Converted) {
  EXPECT_EQ(title_as_utf8("Grinwell 2"), "Grinwell 2");
  EXPECT_EQ(title_as_utf8("caf\xc3\xa9"), "caf\xc3\xa9");
  // A lone E9 would open a three-byte sequence that never comes, so the text is taken as Latin-1
  // and E9 becomes C3 A9.
  EXPECT_EQ(title_as_utf8("caf\xe9"), "caf\xc3\xa9");
  EXPECT_EQ(title_as_utf8("\xc0\x80"), "\xc3\x80\xc2\x80");  // an overlong form is not UTF-8
  EXPECT_EQ(title_as_utf8(""), "");
}

raster::Surface red_capture(int w, int h) {
  raster::Surface s;
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_TRUE(s.allocate(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.row(y)[x] = 0x01ff0000;  // red, with a palette byte that must not matter
  return s;
}

// Gives each test its own directory, where the PDF and the output of the tools are kept until
// TearDown.
class PrintPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once: the test body does not run, and dir_ stays empty because the
    // directory is made only after this loop.
    for (const char* tool : {"pdftocairo", "pdftotext", "pdfinfo"})
      if (!testing::program_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    dir_ = testing::temp_dir();
  }
  void TearDown() override {
    // TearDown runs after a skip too, when no directory was made.
    if (!dir_.empty()) testing::run_program({"rm", "-rf", dir_});
  }
  // Each call writes to the same name, so a test that loops must finish with one page before it
  // writes the next.
  std::string write_pdf(const std::string& bytes) {
    const std::string path = dir_ + "/page.pdf";
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  }
  std::string dir_;
};

TEST_F(PrintPdf, OnePageWithTitleAndPictureInPlace) {
  struct Width {
    double inches;
    int cx, cy;
    Box expected;
  };
  // Each height follows from the capture: 1200 * 481 / 641 = 900.5 gives 900, and 2700 * 480 / 640
  // gives 2025. The largest box ends at column 4650 and row 3750, inside the 4960 x 3900 pixels
  // that red_box_of_pdf renders.
  const Width widths[] = {{2.0, 641, 481, {450, 600, 1200, 900}},
                          {4.5, 640, 480, {450, 600, 2700, 2025}},
                          {7.0, 640, 480, {450, 600, 4200, 3150}}};
  for (const Width& w : widths) {
    SCOPED_TRACE(w.inches);
    const raster::Surface capture = red_capture(w.cx, w.cy);
    const PrintGeometry g =
        layout_print_page(true, w.inches, 0.75, 0.75, w.cx, w.cy, 600, 600, true);
    // The resolution must be the one given to the layout, since the geometry is already in pixels
    // of that resolution.
    const std::string pdf = render_print_page(g, "Grinwell 2", capture, 600, 600, PageSize{});
    ASSERT_FALSE(pdf.empty());
    const std::string path = write_pdf(pdf);
    ASSERT_EQ(testing::run_to_file({"pdfinfo", path}, dir_ + "/info.txt"), 0);
    EXPECT_EQ(testing::pdf_pages(testing::read_file(dir_ + "/info.txt")), 1);
    // The "-" sends the text to standard output, which run_to_file redirects into the file.
    ASSERT_EQ(testing::run_to_file({"pdftotext", path, "-"}, dir_ + "/text.txt"), 0);
    EXPECT_NE(testing::read_file(dir_ + "/text.txt").find("Grinwell 2"), std::string::npos);
    Box box;
    ASSERT_TRUE(testing::red_box_of_pdf(path, dir_, box));
    EXPECT_EQ(box.left, w.expected.left);
    EXPECT_EQ(box.top, w.expected.top);
    EXPECT_EQ(box.width, w.expected.width);
    EXPECT_EQ(box.height, w.expected.height);
  }
}

// The layout is told that the printer takes no images, yet the capture is still handed to the
// renderer: the geometry alone must keep the picture off the page.
TEST_F(PrintPdf, TitleAloneWithoutImages) {
  const raster::Surface capture = red_capture(64, 48);
  const PrintGeometry g = layout_print_page(true, 2.0, 0.75, 0.75, 64, 48, 600, 600, false);
  const std::string path =
      write_pdf(render_print_page(g, "Only the title", capture, 600, 600, PageSize{}));
  ASSERT_EQ(testing::run_to_file({"pdftotext", path, "-"}, dir_ + "/text.txt"), 0);
  EXPECT_NE(testing::read_file(dir_ + "/text.txt").find("Only the title"), std::string::npos);
  Box box;
  ASSERT_TRUE(testing::red_box_of_pdf(path, dir_, box));
  // red_box gives a box of zeros when it finds no red pixel, and the title's ink is not red.
  EXPECT_EQ(box.width, 0);  // no picture
}

}  // namespace
}  // namespace rastelle::desktop
