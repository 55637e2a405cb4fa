// readimagefile and writeimagefile in headless windows: the stretch rule, transparency, the
// capture rules, name completion of dialog answers, failures, and round trips.
#include <dibutil.h>
#include <graphics.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cctype>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "dib_test_support.h"
#include "image/picture.h"
#include "image/picture_file.h"
#include "image/save_name.h"
#include "image/window_capture.h"
#include "picture_fixtures.h"
#include "runtime/window_host.h"
#include "support/headless_window.h"

namespace rastelle::image::test {
namespace {

using rastelle::testing::gradient_pixel;
using rastelle::testing::HeadlessTest;
using rastelle::testing::paint_active_page_gradient;

// Differs from black and from every quadrant colour, so a pixel that still reads grey was not
// drawn on and a drawn one can't be mistaken for it.
constexpr raster::Pixel kGrey = 0x404040;

// Opens no window itself: each test calls initwindow first with the page size its numbers rely on,
// since the page helpers need an active page. Picture files go into a temporary folder belonging
// to the fixture object, which GoogleTest creates anew for each test.
class PictureCallsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The environment can answer the open and save dialogs, so a value inherited from the shell
    // would turn a cancelled dialog into a real file name. TearDown clears both again because
    // setenv outlasts the test within the process.
    unsetenv("RASTELLE_OPEN_PATH");
    unsetenv("RASTELLE_SAVE_PATH");
  }
  void TearDown() override {
    unsetenv("RASTELLE_OPEN_PATH");
    unsetenv("RASTELLE_SAVE_PATH");
    HeadlessTest::TearDown();
  }

  // Writes the bytes under the temporary folder and returns the full path by value. Calls such as
  // file(...).c_str() inside an argument list are fine because the string lives until the whole
  // call has ended.
  std::string file(const std::string& name, const Bytes& bytes) {
    const auto path = folder_ / name;
    write_file(path, bytes);
    return path.string();
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // Pixels of the active page, page coordinates, colour bytes only.
  static raster::Pixel page(int x, int y) {
    DrawingFrame frame;
    // The mask drops the top byte, so results compare directly with 0xRRGGBB constants.
    // Coordinates index the surface directly and must lie on the page; the viewport plays no part.
    return frame.page().surface->row(y)[x] & 0xFFFFFF;
  }
  // Writes straight into the active page's surface, so neither the viewport nor its clip limits
  // the fill. Call setactivepage first to fill another page.
  static void fill_page(raster::Pixel p) {
    DrawingFrame frame;
    raster::Surface& s = *frame.page().surface;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        s.row(y)[x] = p;
  }

  // A BMP file's pixels (rows top to bottom), through the DIB reader.
  static std::vector<std::uint32_t> bmp_pixels(const std::string& p, int& w, int& h) {
    HDIB dib = LoadDIB(p.c_str());
    EXPECT_NE(dib, nullptr) << p;
    // ASSERT macros can't be used in a function that returns a value, so a failed load is recorded
    // by EXPECT and ends here. It leaves w and h untouched; callers start them at 0, so a size
    // check that follows fails too.
    if (dib == nullptr) return {};
    // The guard takes over the DIB before the conversion, so it is released on each way out from
    // here on.
    DibGuard guard{dib};
    BitmapGuard bitmap{DIBToBitmap(dib, nullptr)};
    w = DDBWidth(bitmap.bitmap);
    h = DDBHeight(bitmap.bitmap);
    return pixels_of(bitmap.bitmap);
  }

  TempFolder folder_;
};

// Both corners are inclusive, so 10 to 19 is ten pixels and each of the two source columns covers
// five: x 10 to 14 shows the left one, 15 to 19 the right one. The last four cases lie one pixel
// outside each edge.
TEST_F(PictureCallsTest, PictureIsStretchedToTheRectangleByNearestPixel) {
  ASSERT_GE(initwindow(64, 48, "stretch"), 0);
  const std::string quad = file("quad.png", png_of(quadrants(2, 2)));
  readimagefile(quad.c_str(), 10, 10, 19, 19);  // 10 x 10
  struct Case {
    int x, y;
    raster::Pixel want;
  } cases[] = {{10, 10, kRed},  {14, 14, kRed},  {15, 10, kGreen}, {19, 14, kGreen},
               {10, 15, kBlue}, {14, 19, kBlue}, {15, 15, kWhite}, {19, 19, kWhite},
               {9, 10, 0},      {20, 19, 0},     {10, 9, 0},       {19, 20, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(page(c.x, c.y), c.want) << c.x << "," << c.y;
}

// The size is the distance between the corners plus one, whatever their order: 100 and 0 give 101
// pixels, drawn from 100 to 200. A target one pixel wide samples the middle of the source, (0 +
// 0.5) * 2 / 1 = 1, which is the second column; hence white for one pixel and green at the top of
// one column.
TEST_F(PictureCallsTest, TargetRectanglesOfEveryShape) {
  ASSERT_GE(initwindow(256, 256, "targets"), 0);
  const std::string quad = file("quad.png", png_of(quadrants(2, 2)));
  struct Case {
    const char* name;
    int l, t, r, b;
    int x, y;  // a pixel that must be drawn, and its colour
    raster::Pixel want;
    int ox, oy;  // a pixel just outside that must not be
  } cases[] = {
      // Reversed corners: the rectangle still starts at (left, top).
      {"reversed", 100, 100, 0, 0, 200, 200, kWhite, 201, 201},
      {"reversed, top-left corner", 100, 100, 0, 0, 100, 100, kRed, 99, 99},
      {"one pixel", 10, 10, 10, 10, 10, 10, kWhite, 11, 10},
      {"one column", 30, 5, 30, 24, 30, 5, kGreen, 31, 5},
      {"far past the page", 250, 250, 9999, 9999, 255, 255, kRed, 249, 250},
      {"from far before the page", -9999, -9999, 9, 9, 9, 9, kWhite, 10, 10},
  };
  for (const Case& c : cases) {
    // Repainting for each case keeps an earlier picture from satisfying the checks of a later one.
    fill_page(kGrey);
    readimagefile(quad.c_str(), c.l, c.t, c.r, c.b);
    EXPECT_EQ(page(c.x, c.y), c.want) << c.name;
    EXPECT_EQ(page(c.ox, c.oy), kGrey) << c.name;
  }
}

TEST_F(PictureCallsTest, HugeTargetsDrawOnlyWhatIsVisible) {
  ASSERT_GE(initwindow(64, 48, "huge"), 0);
  const std::string quad = file("quad.png", png_of(quadrants(2, 2)));
  // The default rectangle reaches 2^31 pixels each way: the top-left quarter covers the page.
  readimagefile(quad.c_str());
  for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {31, 20}})
    EXPECT_EQ(page(x, y), kRed);
  // The rectangle is 2^32 pixels wide, more than an int can hold. Page x = 0 lies 2^31 pixels from
  // its left edge, and 2^31 * 2 / 2^32 = 1 selects the second source column; rows work the same
  // way, so the corner is white.
  readimagefile(quad.c_str(), INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(page(0, 0), kWhite);  // the page lies just past the middle
}

TEST_F(PictureCallsTest, ViewportOriginAndClipApply) {
  ASSERT_GE(initwindow(64, 48, "viewport"), 0);
  const std::string quad = file("quad.png", png_of(quadrants(2, 2)));
  setviewport(10, 10, 29, 29, 1);
  // Each source pixel covers 20 page pixels, so red would reach from 10 to 29. Pixel (29, 29)
  // stays black purely because of the clip, whose right and bottom edges are exclusive, while (28,
  // 28) is still drawn.
  readimagefile(quad.c_str(), 0, 0, 39, 39);  // 40 x 40 from page (10, 10); the clip ends at 29
  EXPECT_EQ(page(10, 10), kRed);
  EXPECT_EQ(page(28, 28), kRed);
  EXPECT_EQ(page(29, 29), 0u);
  EXPECT_EQ(page(9, 9), 0u);
}

TEST_F(PictureCallsTest, TransparentPixelsLeaveThePageAndAlphaBlends) {
  ASSERT_GE(initwindow(32, 32, "alpha"), 0);
  fill_page(kBlue);
  // One red pixel and one pixel of index 1, which the last field marks as transparent. Stretched
  // to 4 x 4, columns 0 and 1 are red and columns 2 and 3 leave the page's blue.
  GifSpec gif{2, 1, 0, 0, 2, 1, {0xFF0000, 0x00FF00}, {0, 1}, 1};
  readimagefile(file("t.gif", gif_of(gif)).c_str(), 0, 0, 3, 3);
  EXPECT_EQ(page(0, 0), kRed);
  EXPECT_EQ(page(3, 3), kBlue);  // transparent index
  // Half-transparent white over blue.
  const Rgba half = make_rgba(1, 1, [](int, int) { return 0x80FFFFFFu; });
  readimagefile(file("half.png", png_of(half)).c_str(), 10, 10, 10, 10);
  // Alpha 0x80 is 128 of 255: red and green become 255 * 128 / 255 = 128 over blue's 0, and the
  // blue byte is 255 in both colours and stays 255.
  EXPECT_EQ(page(10, 10), 0x8080FFu);
  // An icon's masked half.
  const Bytes entry = [] {
    // Two colour rows plus two mask rows make the height 4, though the icon is 2 x 2.
    Bytes e = dib_header(40, 2, 4, 24, BI_RGB);  // the height counts the mask's rows too
    // DIB rows are padded to a multiple of four bytes: two 24-bit pixels take six, so two more
    // follow.
    for (int y = 0; y < 2; ++y)
      e.insert(e.end(), {0, 0xFF, 0, 0, 0xFF, 0, 0, 0});  // green, green, padding
    // The mask has one bit per pixel with the highest bit leftmost, so 0x80 hides the left pixel.
    // A set bit keeps the page, and each mask row is padded to four bytes as well.
    for (int y = 0; y < 2; ++y)
      e.insert(e.end(), {0x80, 0, 0, 0});  // left pixel masked
    return e;
  }();
  readimagefile(file("i.ico", icon_of({entry})).c_str(), 20, 20, 21, 21);
  EXPECT_EQ(page(20, 20), kBlue);
  EXPECT_EQ(page(21, 21), kGreen);
}

TEST_F(PictureCallsTest, FormatComesFromTheBytesNotTheName) {
  ASSERT_GE(initwindow(16, 16, "bytes"), 0);
  readimagefile(file("really_png.bmp", png_of(quadrants(2, 2))).c_str(), 0, 0, 1, 1);
  EXPECT_EQ(page(0, 0), kRed);
  readimagefile(file("really_jpeg.gif", jpeg_of(quadrants(8, 8), JpegKind::kBaseline)).c_str(), 0,
                0, 7, 7);
  // JPEG is lossy, so the red byte may be off by up to 12. Pixel (1, 1) lies inside the red
  // quarter, drawn here at its original size.
  EXPECT_NEAR(int(page(1, 1) >> 16), 255, 12);
}

TEST_F(PictureCallsTest, UnreadableFilesChangeNothingAndSayWhyOnce) {
  ASSERT_GE(initwindow(16, 16, "unreadable"), 0);
  fill_page(kGrey);
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // Paired by index with the reasons below, so a new case needs its reason at the same position.
  const std::string cases[] = {path("missing.png"),
                               file("text.jpg", Bytes{'h', 'i'}),
                               file("empty.bmp", Bytes{}),
                               folder_.path().string(),
                               path("pipe"),
                               file("cut.png", [] {
                                 // Half of the file still begins with the PNG signature, so this
                                 // case gets past recognition by the first bytes and must fail
                                 // during decoding.
                                 Bytes b = png_of(quadrants(8, 8));
                                 b.resize(b.size() / 2);
                                 return b;
                               }())};
  // Each says why on one line: the system's reason, the kind of file, or that it is no picture.
  const char* const reasons[] = {
      "No such file or directory", "no picture", "no picture", "it is a folder",
      "it is not a regular file",  "no picture"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ::testing::internal::CaptureStderr();
    readimagefile(cases[i].c_str(), 0, 0, 15, 15);  // a pipe without a writer must not block
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // message begins with the prefix.
    EXPECT_EQ(err.rfind("rastelle: readimagefile: cannot read \"" + cases[i] + "\": ", 0), 0u)
        << err;
    EXPECT_NE(err.find(reasons[i]), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_EQ(page(0, 0), kGrey);
  EXPECT_EQ(page(15, 15), kGrey);
}

TEST_F(PictureCallsTest, FilesTooLargeToHoldAreReportedAsInsufficientMemory) {
  ASSERT_GE(initwindow(16, 16, "memory"), 0);
  // truncate doesn't create files, so an empty one is made first and then extended.
  const std::string big = path("big.bmp");
  { std::ofstream out(big); }
  // A sparse file just over the limit: nothing of its size is read or allocated.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxPictureFileBytes) + 1), 0);
  ::testing::internal::CaptureStderr();
  readimagefile(big.c_str(), 0, 0, 15, 15);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "rastelle: readimagefile: Insufficient memory to read image\n");
}

TEST_F(PictureCallsTest, HiddenActivePageIsDrawnWithoutRepaint) {
  ASSERT_GE(initwindow(16, 16, "hidden"), 0);
  rastelle::testing::settle();
  const std::string quad = file("quad.png", png_of(quadrants(2, 2)));
  // Page 0 stays the visual page, so the picture must appear in the page's own pixels while the
  // window still shows black.
  setactivepage(1);
  readimagefile(quad.c_str(), 0, 0, 15, 15);
  EXPECT_EQ(page(0, 0), kRed);
  EXPECT_EQ(rastelle::testing::seen(0, 0), 0u);
  // On the shown page the whole window repaints even with automatic refresh off.
  setactivepage(0);
  setrefreshingbgi(false);
  readimagefile(quad.c_str(), 0, 0, 15, 15);
  EXPECT_EQ(rastelle::testing::seen(15, 15), kWhite);
}

TEST_F(PictureCallsTest, OpenDialogIsAnsweredFromTheEnvironmentOrCancelled) {
  ASSERT_GE(initwindow(16, 16, "open"), 0);
  readimagefile(nullptr, 0, 0, 15, 15);  // headless, no answer: cancelled
  EXPECT_EQ(page(0, 0), 0u);
  setenv("RASTELLE_OPEN_PATH", file("quad.png", png_of(quadrants(2, 2))).c_str(), 1);
  readimagefile(nullptr, 0, 0, 15, 15);
  EXPECT_EQ(page(0, 0), kRed);
}

// On a 640 x 480 page left is limited to 0..639, right to 0..640, top and bottom to 0..480, and
// the size is then the distance plus one. So 0 to 5000 becomes 0 to 640, 641 columns, and 700 to
// 800 becomes 639 to 640, two columns. Limiting before subtracting matters for INT_MIN and
// INT_MAX, whose difference would overflow.
TEST(CaptureLimits, EachCoordinateIsLimitedOnItsOwn) {
  struct Case {
    int l, t, r, b;
    CaptureRect want;
  } cases[] = {
      {0, 0, 9, 9, {0, 0, 10, 10}},
      {-5, -5, 5000, 5000, {0, 0, 641, 481}},
      {700, 10, 800, 20, {639, 10, 2, 11}},
      {0, 0, INT_MAX, INT_MAX, {0, 0, 641, 481}},
      {9, 9, 0, 0, {9, 9, 10, 10}},  // reversed: still from (left, top)
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, {0, 0, 1, 1}},
      {639, 479, 639, 479, {639, 479, 1, 1}},
      {10, 600, 20, 700, {10, 480, 11, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(limit_capture(c.l, c.t, c.r, c.b, 640, 480), c.want)
        << c.l << "," << c.t << "," << c.r << "," << c.b;
}

// A name counts as complete when its fourth character from the end is a dot; "shot.jpeg" has a 'j'
// there and gets the suffix. A name of 255 characters is still extended, one of 256 is left as it
// is.
TEST(SaveNames, DialogNamesWithoutAThreeLetterExtensionGetBmp) {
  const std::pair<std::string, std::string> cases[] = {
      {"shot", "shot.BMP"},
      {"shot.png", "shot.png"},
      {"a.b", "a.b.BMP"},
      {"abc", "abc.BMP"},
      {"shot.jpeg", "shot.jpeg.BMP"},
      {"my.pics/shot", "my.pics/shot.BMP"},
      {"", ".BMP"},
      {std::string(255, 'x'), std::string(255, 'x') + ".BMP"},
      {std::string(256, 'x'), std::string(256, 'x')},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(complete_save_name(in), out) << in;
  EXPECT_TRUE(names_png_file("a.PnG"));
  EXPECT_FALSE(names_png_file("a.png.bmp"));
  EXPECT_FALSE(names_png_file("png"));
}

// The open dialog's description names every kind of file it lists (and readimagefile reads).
TEST(PictureDialogs, DescriptionsNameEveryPattern) {
  for (const desktop::FileDialogRequest& request : {open_dialog_request(), save_dialog_request()}) {
    SCOPED_TRACE(request.title);
    ASSERT_FALSE(request.patterns.empty());
    for (const std::string& pattern : request.patterns) {
      // The description is searched for the lower-case form, so a pattern in capitals counts as
      // named by its lower-case twin.
      std::string lower = pattern;
      // tolower is undefined for negative values other than EOF, which a plain char can hold,
      // hence the cast to unsigned char first.
      for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_NE(request.filter_name.find(lower), std::string::npos)
          << pattern << " is not in \"" << request.filter_name << "\"";
    }
  }
  EXPECT_NE(open_dialog_request().filter_name.find("*.png"), std::string::npos);
}

TEST_F(PictureCallsTest, SavesTheLimitedRectangleOfTheChosenPage) {
  ASSERT_GE(initwindow(64, 48, "capture"), 0);
  paint_active_page_gradient();  // page 0: active and visual
  struct Case {
    const char* name;
    int l, t, r, b;
    int x0, y0, w, h;  // the page rectangle expected
  } cases[] = {
      {"corner", 0, 0, 9, 9, 0, 0, 10, 10},
      {"limited", -5, -5, 5000, 5000, 0, 0, 65, 49},
      {"past the right edge", 700, 10, 800, 20, 63, 10, 2, 11},
  };
  for (const Case& c : cases) {
    const std::string out = path(std::string(c.name) + ".bmp");
    writeimagefile(out.c_str(), c.l, c.t, c.r, c.b, true, nullptr);
    int w = 0, h = 0;
    const auto pixels = bmp_pixels(out, w, h);
    ASSERT_EQ(w, c.w) << c.name;
    ASSERT_EQ(h, c.h) << c.name;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int px = c.x0 + x, py = c.y0 + y;
        // The limits let a capture reach one column and one row past the page: "limited" is 65 x
        // 49 on a 64 x 48 page, and its column 64 and row 48 must come out black.
        const raster::Pixel want =
            (px < 64 && py < 48) ? gradient_pixel(px, py) : 0;  // black outside
        ASSERT_EQ(pixels[std::size_t(y) * w + x], want) << c.name << " at " << px << "," << py;
      }
  }
  // The file is a 24-bit BMP.
  const Bytes bytes = read_file(path("corner.bmp"));
  // Byte 28 is the low byte of the bit count: 14 bytes of file header, then offset 14 in the info
  // header.
  EXPECT_EQ(bytes[28], 24);
}

TEST_F(PictureCallsTest, ViewportOriginShiftsTheCaptureAndThePageFlagChoosesThePage) {
  ASSERT_GE(initwindow(64, 48, "pages"), 0);
  paint_active_page_gradient();
  // Page 0 keeps the gradient and stays visual while page 1 is active and green, so the colour of
  // a saved pixel tells which page was captured.
  setactivepage(1);
  fill_page(kGreen);
  setviewport(50, 40, 63, 47, 1);
  const std::string visual = path("visual.bmp"), active = path("active.bmp");
  // The limits apply to the coordinates as given and the viewport origin is added afterwards. So 0
  // to 9 remains ten rows, landing on page rows 40 to 49, of which 48 and 49 are below the page
  // and black.
  writeimagefile(visual.c_str(), 0, 0, 9, 9, false, nullptr);
  writeimagefile(active.c_str(), 0, 0, 9, 9, true, nullptr);
  int w = 0, h = 0;
  auto pixels = bmp_pixels(visual, w, h);
  ASSERT_EQ(w, 10);
  EXPECT_EQ(pixels[0], gradient_pixel(50, 40));
  EXPECT_EQ(pixels[3 * w + 3], gradient_pixel(53, 43));
  EXPECT_EQ(pixels[9 * w + 9], 0u);  // (59, 49) lies below the page
  pixels = bmp_pixels(active, w, h);
  EXPECT_EQ(pixels[0], kGreen);
}

TEST_F(PictureCallsTest, GivenWindowHandleIsCapturedNotTheCurrentWindow) {
  ASSERT_GE(initwindow(16, 16, "first"), 0);
  fill_page(kBlue);
  // Has to be fetched before the second initwindow, which makes the new window current.
  const HWND first = reinterpret_cast<HWND>(current_window().window_handle);
  const int second = initwindow(16, 16, "second");
  ASSERT_GE(second, 0);
  fill_page(kRed);
  const std::string out = path("first.bmp");
  writeimagefile(out.c_str(), 0, 0, 3, 3, false, first);
  int w = 0, h = 0;
  EXPECT_EQ(bmp_pixels(out, w, h)[0], kBlue);
  // Capturing another window must not change which one is current.
  EXPECT_EQ(getcurrentwindow(), second);
}

TEST_F(PictureCallsTest, PngNamesAreWrittenAsPngAndEverythingRoundTrips) {
  ASSERT_GE(initwindow(40, 30, "round trip"), 0);
  paint_active_page_gradient();
  for (const char* name : {"shot.PNG", "shot.png", "shot.bmp", "shot"}) {
    SCOPED_TRACE(name);
    const std::string out = path(name);
    writeimagefile(out.c_str(), 0, 0, 39, 29, true, nullptr);
    const Bytes bytes = read_file(out);
    ASSERT_GE(bytes.size(), 8u);
    // A name given by the caller decides the format by its ending, in either case; "shot" without
    // one is saved as BMP under exactly that name.
    EXPECT_EQ(looks_like_png(bytes), names_png_file(name));
    EXPECT_EQ(looks_like_bmp(bytes), !names_png_file(name));
    // Wiping the page makes sure the pixels compared below come from the file and not from the
    // gradient painted earlier.
    fill_page(0);
    readimagefile(out.c_str(), 0, 0, 39, 29);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(page(x, y), gradient_pixel(x, y)) << x << "," << y;
  }
}

// Completion applies to dialog answers alone: "given" passed directly is written as it stands,
// while the answer "shot" becomes "shot.BMP".
TEST_F(PictureCallsTest, SaveDialogAnswersAreCompletedAndGivenNamesAreNot) {
  ASSERT_GE(initwindow(8, 8, "names"), 0);
  writeimagefile(path("given").c_str(), 0, 0, 7, 7, true, nullptr);
  EXPECT_TRUE(std::filesystem::exists(path("given")));
  EXPECT_FALSE(std::filesystem::exists(path("given.BMP")));
  struct Case {
    const char* answer;
    const char* written;
  } cases[] = {{"shot", "shot.BMP"}, {"a.b", "a.b.BMP"}, {"pic.png", "pic.png"}};
  for (const Case& c : cases) {
    setenv("RASTELLE_SAVE_PATH", path(c.answer).c_str(), 1);
    writeimagefile(nullptr, 0, 0, 7, 7, true, nullptr);
    EXPECT_TRUE(std::filesystem::exists(path(c.written))) << c.answer;
  }
  EXPECT_TRUE(looks_like_png(read_file(path("pic.png"))));
  // Headless without an answer, the dialog is cancelled: nothing is written or reported.
  unsetenv("RASTELLE_SAVE_PATH");
  // Counting the folder's entries before and after catches a file written under any name, not just
  // an expected one.
  const auto before = std::distance(std::filesystem::directory_iterator(folder_.path()),
                                    std::filesystem::directory_iterator());
  ::testing::internal::CaptureStderr();
  writeimagefile(nullptr, 0, 0, 7, 7, true, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            before);
}

TEST_F(PictureCallsTest, FailedSavesAreReportedAndLeaveOldFilesAlone) {
  ASSERT_GE(initwindow(8, 8, "failures"), 0);
  const std::string missing_folder = path("no/such/folder/x.bmp");
  std::filesystem::create_directory(path("a_folder"));
  const std::string old_file = file("old.png", Bytes{1, 2, 3});
  // Covers a missing folder for both formats, since the last name ends in .png, and a target that
  // is itself a folder and must survive the attempt.
  for (const std::string& name : {missing_folder, path("a_folder"), path("no/such.png")}) {
    ::testing::internal::CaptureStderr();
    writeimagefile(name.c_str(), 0, 0, 7, 7, true, nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("writeimagefile: could not save \"" + name + "\""), std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_TRUE(std::filesystem::is_directory(path("a_folder")));
  // A successful save replaces the old file whole.
  writeimagefile(old_file.c_str(), 0, 0, 7, 7, true, nullptr);
  EXPECT_TRUE(looks_like_png(read_file(old_file)));
}

}  // namespace
}  // namespace rastelle::image::test
