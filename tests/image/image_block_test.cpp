// Image blocks: sizes, the header, the five put operations, corners, viewport and page edges,
// and which puts repaint.
#include <graphics.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/headless_window.h"

namespace rastelle {
namespace {

using testing::HeadlessTest;
using testing::paint_active_page_gradient;

class ImageBlockTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_GE(initwindow(64, 48, "blocks"), 0);
  }

  // The pixel at page coordinates of the active page.
  static raster::Pixel page_pixel(int x, int y) {
    DrawingFrame frame;
    return frame.page().surface->row(y)[x];
  }
  static void set_page_pixel(int x, int y, raster::Pixel p) {
    DrawingFrame frame;
    frame.page().surface->row(y)[x] = p;
  }
  static std::vector<unsigned char> grab(int l, int t, int r, int b) {
    std::vector<unsigned char> block(imagesize(l, t, r, b));
    getimage(l, t, r, b, block.data());
    return block;
  }
  static std::int32_t field(const std::vector<unsigned char>& block, int offset) {
    std::int32_t v;
    std::memcpy(&v, block.data() + offset, 4);
    return v;
  }
};

TEST_F(ImageBlockTest, SizesFollowTheRectangle) {
  struct Case {
    int l, t, r, b;
    unsigned size;
  } cases[] = {
      {5, 5, 5, 5, 36},
      {25, 75, 75, 125, 32 + 204 * 51},
      {0, 0, 639, 479, 32 + 2560 * 480},
      {100, 100, 90, 90, 32 + 44 * 11},  // reversed corners: the absolute difference
      {INT_MIN, 0, INT_MAX, 0, 0},       // too wide to describe
      {0, 0, 40000, 40000, 0},           // more than 4 GiB
  };
  for (const Case& c : cases)
    EXPECT_EQ(imagesize(c.l, c.t, c.r, c.b), c.size)
        << c.l << "," << c.t << "," << c.r << "," << c.b;
}

TEST_F(ImageBlockTest, HeaderDescribesThe32BitRowsAndPointsAtItself) {
  std::vector<unsigned char> block = grab(2, 3, 6, 4);
  EXPECT_EQ(field(block, 0), 0);    // bmType
  EXPECT_EQ(field(block, 4), 5);    // bmWidth
  EXPECT_EQ(field(block, 8), 2);    // bmHeight
  EXPECT_EQ(field(block, 12), 20);  // bmWidthBytes
  std::uint16_t planes, bits;
  std::memcpy(&planes, block.data() + 16, 2);
  std::memcpy(&bits, block.data() + 18, 2);
  EXPECT_EQ(planes, 1);
  EXPECT_EQ(bits, 32);
  std::uintptr_t rows;
  std::memcpy(&rows, block.data() + 24, 8);
  EXPECT_EQ(rows, reinterpret_cast<std::uintptr_t>(block.data() + 32));
}

TEST_F(ImageBlockTest, XorTwiceClearsThenRestores) {
  paint_active_page_gradient();
  const raster::Pixel before = page_pixel(12, 9);
  std::vector<unsigned char> block = grab(10, 8, 20, 18);
  putimage(10, 8, block.data(), XOR_PUT);
  for (int y = 8; y <= 18; ++y)
    for (int x = 10; x <= 20; ++x)
      ASSERT_EQ(page_pixel(x, y), 0u) << x << "," << y;
  EXPECT_NE(page_pixel(9, 8), 0u);  // just outside the box: untouched
  putimage(10, 8, block.data(), XOR_PUT);
  EXPECT_EQ(page_pixel(12, 9), before);
}

TEST_F(ImageBlockTest, EveryOperationCombinesWholePixels) {
  // Both pixels tagged (as if drawn by palette entries): COPY_PUT carries the source's tag, the
  // combining operations leave none.
  const raster::Pixel page = 0x03F0F0F0u, source = 0x05AA55CCu;
  struct Case {
    int op;
    raster::Pixel expected;
  } cases[] = {{COPY_PUT, source},
               {XOR_PUT, 0x005AA53Cu},
               {OR_PUT, 0x00FAF5FCu},
               {AND_PUT, 0x00A050C0u},
               {NOT_PUT, 0x0055AA33u},
               {5, page},
               {-1, page}};
  for (const Case& c : cases) {
    set_page_pixel(0, 0, source);
    std::vector<unsigned char> block = grab(0, 0, 0, 0);
    set_page_pixel(1, 1, page);
    putimage(1, 1, block.data(), c.op);
    EXPECT_EQ(page_pixel(1, 1), c.expected) << "operation " << c.op;
  }
}

TEST_F(ImageBlockTest, AndMaskThenXorSpriteKeepsTheSurround) {
  const raster::Pixel background = 0x00336699u, face = 0x0000FFFFu;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      set_page_pixel(x, y, background);
  // A 2 x 1 mask (white keeps, black clears) and sprite (black outside, face inside).
  set_page_pixel(10, 10, 0x00FFFFFFu);
  set_page_pixel(11, 10, 0);
  std::vector<unsigned char> mask = grab(10, 10, 11, 10);
  set_page_pixel(10, 11, 0);
  set_page_pixel(11, 11, face);
  std::vector<unsigned char> sprite = grab(10, 11, 11, 11);
  putimage(1, 1, mask.data(), AND_PUT);
  putimage(1, 1, sprite.data(), XOR_PUT);
  EXPECT_EQ(page_pixel(1, 1), background);
  EXPECT_EQ(page_pixel(2, 1), face);
}

TEST_F(ImageBlockTest, ReversedCornersExtendRightAndDownFromTheFirst) {
  paint_active_page_gradient();
  std::vector<unsigned char> block = grab(30, 30, 20, 20);
  EXPECT_EQ(field(block, 4), 11);
  raster::Pixel first;
  std::memcpy(&first, block.data() + 32, 4);
  EXPECT_EQ(first, page_pixel(30, 30));
  raster::Pixel last;
  std::memcpy(&last, block.data() + 32 + (11 * 11 - 1) * 4, 4);
  EXPECT_EQ(last, page_pixel(40, 40));
}

TEST_F(ImageBlockTest, ViewportOriginAppliesAndClipLimitsOnlyPuts) {
  paint_active_page_gradient();
  const raster::Pixel inside = page_pixel(50, 40), outside = page_pixel(5, 5);
  {
    WindowData& w = current_window();
    PagesLock lock(w);
    for (auto& dc : w.page_dc) {
      dc.origin = {10, 10};
      dc.has_clip = true;
      dc.clip = {10, 10, 20, 20};
    }
  }
  // Reading ignores the clip: viewport (40, 30) is page (50, 40), outside the clip rectangle.
  std::vector<unsigned char> far = grab(40, 30, 40, 30);
  raster::Pixel got;
  std::memcpy(&got, far.data() + 32, 4);
  EXPECT_EQ(got, inside);
  // Putting is clipped: a block at viewport (-5, -5) lands only inside the clip rectangle.
  std::vector<unsigned char> big = grab(-5, -5, 4, 4);
  putimage(-5, -5, big.data(), XOR_PUT);
  EXPECT_EQ(page_pixel(5, 5), outside);  // outside the clip: unchanged
  EXPECT_EQ(page_pixel(10, 10), 0u);     // inside: cleared by the XOR
}

TEST_F(ImageBlockTest, BlocksPartlyOutsideThePage) {
  paint_active_page_gradient();
  std::vector<unsigned char> edge = grab(60, 44, 67, 51);  // 8 x 8, 4 x 4 of it on the page
  raster::Pixel outside_part;
  std::memcpy(&outside_part, edge.data() + 32 + (7 * 8 + 7) * 4, 4);
  EXPECT_EQ(outside_part, 0u);              // not on the page: black
  putimage(-4, -4, edge.data(), COPY_PUT);  // only its lower-right quarter lands
  EXPECT_EQ(page_pixel(0, 0), 0u);
  std::vector<unsigned char> corner = grab(60, 44, 60, 44);
  putimage(62, 46, corner.data(), COPY_PUT);
  putimage(INT_MAX, INT_MIN, corner.data(), COPY_PUT);  // far away: nothing
}

TEST_F(ImageBlockTest, ImpossibleHeadersDrawNothing) {
  paint_active_page_gradient();
  const raster::Pixel before = page_pixel(3, 3);
  std::vector<unsigned char> block = grab(0, 0, 1, 1);
  auto with = [&](int offset, std::int32_t value) {
    std::vector<unsigned char> copy = block;
    std::memcpy(copy.data() + offset, &value, 4);
    return copy;
  };
  for (auto bad : {with(4, 0), with(8, -2), with(12, 4), with(12, 9), with(4, INT_MAX)}) {
    putimage(3, 3, bad.data(), COPY_PUT);
    EXPECT_EQ(page_pixel(3, 3), before);
  }
  putimage(3, 3, nullptr, COPY_PUT);
  getimage(0, 0, 1, 1, nullptr);
}

TEST_F(ImageBlockTest, MovedBlocksStillDrawFromTheirOwnRows) {
  set_page_pixel(0, 0, 0x00123456u);
  std::vector<unsigned char> block = grab(0, 0, 0, 0);
  std::vector<unsigned char> moved(block.size() + 1);
  std::memcpy(moved.data() + 1, block.data(), block.size());  // also misaligned by one byte
  putimage(5, 5, moved.data() + 1, COPY_PUT);
  EXPECT_EQ(page_pixel(5, 5), 0x00123456u);
}

TEST_F(ImageBlockTest, PutsRepaintOnlyTheShownPage) {
  // The start-up picture reaches the screen first; the pixel is then written into the page
  // without any refresh, so only the whole-window repaint of putimage can show it.
  testing::settle();
  set_page_pixel(0, 0, 0x00FFFFFFu);
  std::vector<unsigned char> block = grab(0, 0, 0, 0);
  EXPECT_EQ(testing::seen(0, 0), 0u);
  putimage(7, 7, block.data(), 5);  // nothing drawn, still repainted
  EXPECT_EQ(testing::seen(0, 0), 0x00FFFFFFu);

  setactivepage(1);
  putimage(9, 9, block.data(), COPY_PUT);
  EXPECT_EQ(testing::seen(9, 9), 0u);  // drawn on the hidden page: not seen
  setvisualpage(1);
  EXPECT_EQ(testing::seen(9, 9), 0x00FFFFFFu);
}

}  // namespace
}  // namespace rastelle
