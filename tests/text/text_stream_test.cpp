// The text stream: lines drawn one below the other from a point or the current position.
#include <graphics.h>

#include "text_window_fixture.h"

namespace rastelle::testing {
namespace {

class TextStreamTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);  // "X" is 16 high
    bgiout.str("");
  }
  // The same lines drawn with outtextxy on page 1, for comparison with page 0.
  static std::vector<raster::Pixel> drawn_on_page_1(
      std::initializer_list<std::tuple<int, int, const char*>> lines) {
    setactivepage(1);
    fill_page(1, kPaper);
    for (const auto& [x, y, s] : lines)
      outtextxy(x, y, s);
    setactivepage(0);
    return page_snapshot(1);
  }
};

TEST_F(TextStreamTest, LinesStartAtTheSameXOneLineHeightApart) {
  ASSERT_EQ(textheight("X"), 16);
  bgiout << "ab" << '\n' << 42;
  outstreamxy(10, 20);
  EXPECT_TRUE(bgiout.str().empty());
  EXPECT_EQ(page_snapshot(0), drawn_on_page_1({{10, 20, "ab"}, {10, 36, "42"}}));
  EXPECT_EQ(active_position(), (raster::Point{10 + 32, 36}));
  // Emptied: a second call draws nothing more.
  const auto before = page_snapshot(0);
  outstreamxy(10, 20);
  EXPECT_EQ(page_snapshot(0), before);
}

TEST_F(TextStreamTest, EmptyStreamOnlyMovesThePosition) {
  outstreamxy(33, 44);
  EXPECT_TRUE(painted(0).empty());
  EXPECT_EQ(active_position(), (raster::Point{33, 44}));
}

TEST_F(TextStreamTest, TrailingAndRepeatedNewlines) {
  bgiout << "one\n\nthree\n";
  outstreamxy(5, 100);
  EXPECT_EQ(page_snapshot(0), drawn_on_page_1({{5, 100, "one"}, {5, 132, "three"}}));
  EXPECT_EQ(active_position(), (raster::Point{5, 148}));  // the start of the following line
}

TEST_F(TextStreamTest, OutstreamContinuesWhereThePreviousTextEnded) {
  move_active_position(raster::Point{50, 60});
  bgiout << "abc";
  outstream();
  bgiout << "def";
  outstream();
  EXPECT_EQ(page_snapshot(0), drawn_on_page_1({{50, 60, "abcdef"}}));
  EXPECT_EQ(active_position(), (raster::Point{50 + 6 * 16, 60}));
}

TEST_F(TextStreamTest, OtherStreamsAndTheHeightOfTheCurrentFont) {
  std::ostringstream own;
  own << "x\ny";
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);  // 31 high
  outstreamxy(0, 0, own);
  EXPECT_TRUE(own.str().empty());
  EXPECT_EQ(page_snapshot(0), drawn_on_page_1({{0, 0, "x"}, {0, 31, "y"}}));
}

TEST_F(TextStreamTest, LinesOfTurnedTextStepAcrossBelowTheirReading) {
  // Each line starts one text height further along the direction "down" of its reading: to the
  // right for text that reads upwards, up for text turned over, to the left for the last turn.
  const struct {
    int direction;
    int dx, dy;
  } cases[] = {{VERT_DIR, 16, 0}, {2, 0, -16}, {3, -16, 0}, {-1, -16, 0}, {5, 16, 0}};
  for (const auto& c : cases) {
    fill_page(0, kPaper);
    settextstyle(DEFAULT_FONT, c.direction, 2);
    bgiout << "ab\ncd";
    outstreamxy(100, 120);
    setactivepage(1);
    fill_page(1, kPaper);
    settextstyle(DEFAULT_FONT, c.direction, 2);
    outtextxy(100, 120, "ab");
    outtextxy(100 + c.dx, 120 + c.dy, "cd");
    setactivepage(0);
    EXPECT_EQ(page_snapshot(0), page_snapshot(1)) << "direction " << c.direction;
  }
}

}  // namespace
}  // namespace rastelle::testing
