// Grinwell end to end: the program runs headless with scripted keys, and the pictures it shows
// are checked against what the animation must look like.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_picture.h"
#include "child_process.h"

namespace rastelle::testing {
namespace {

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0xFFFF00,
                        kLightGreen = 0x80FF80, kLightBlue = 0x8080FF;
constexpr int kFaces = 15;
constexpr int kRadius[2] = {25, 35};

struct Face {
  int x, y, r;
  int cx() const { return x + r; }
  int cy() const { return y + r; }
  bool box_contains(int px, int py) const {
    return px >= x && px <= x + 2 * r && py >= y && py <= y + 2 * r;
  }
  bool disc_contains(int px, int py) const {
    const int dx = px - cx(), dy = py - cy();
    return dx * dx + dy * dy <= (r + 1) * (r + 1);
  }
};

// The places of frame `frame` (1, 2, ...): the program never seeds rand, so frame k takes the
// 30 numbers after the first 30 (k - 1).
std::vector<Face> frame_faces(int frame) {
  std::srand(1);
  std::vector<Face> faces;
  for (int k = 1; k <= frame; ++k) {
    faces.clear();
    for (int i = 0; i < kFaces; ++i) {
      const int x = std::rand() % 588 + 1;
      const int y = std::rand() % 380 + 1;
      faces.push_back({x, y, kRadius[i % 2]});
    }
  }
  return faces;
}

// True when every face centre that no later face's disc covers shows that face's colour: the
// picture is frame `faces`, and box corners are transparent (a centre inside a later face's box
// but outside its disc still shows).
bool centres_match(const Picture& p, const std::vector<Face>& faces) {
  for (int i = 0; i < kFaces; ++i) {
    bool covered = false;
    for (int j = i + 1; j < kFaces; ++j)
      covered = covered || faces[j].disc_contains(faces[i].cx(), faces[i].cy());
    if (covered) continue;
    const int cx = faces[i].cx(), cy = faces[i].cy();
    if (cx >= p.width) continue;
    if (p.at(cx, cy) != (i % 2 == 0 ? kYellow : kLightGreen)) return false;
  }
  return true;
}

class GrinwellTest : public ::testing::Test {
 protected:
  std::string temp(const std::string& name) {
    return ::testing::TempDir() + "grinwell_" + std::to_string(getpid()) + "_" + name;
  }
  int run(const std::string& input) {
    ChildProcess child;
    if (!child.start({GRINWELL_PATH}, {"RASTELLE_BACKEND=headless", "RASTELLE_INPUT=" + input}))
      return -2;
    return child.wait(std::chrono::seconds(30));
  }
};

TEST_F(GrinwellTest, EscapeEndsWithStatusZero) {
  EXPECT_EQ(run("wait:300 key:Escape"), 0);
}

TEST_F(GrinwellTest, AnyKeyPausesAndTheNextResumes) {
  const std::string a = temp("a.bmp"), b = temp("b.bmp"), c = temp("c.bmp");
  ASSERT_EQ(run("wait:350 key:a wait:300 snap:" + a + " wait:300 snap:" + b +
                " key:b wait:400 snap:" + c + " key:Escape"),
            0);
  const Picture pa = read_bmp(a), pb = read_bmp(b), pc = read_bmp(c);
  ASSERT_EQ(pa.width, 640);
  ASSERT_EQ(pa.height, 480);
  EXPECT_TRUE(pa == pb) << "the picture changed during a pause";
  EXPECT_FALSE(pa == pc) << "the animation did not resume";
  for (const std::string& f : {a, b, c})
    std::remove(f.c_str());
}

TEST_F(GrinwellTest, FramesShowFacesBorderAndBanner) {
  const std::string a = temp("frame.bmp");
  ASSERT_EQ(run("wait:350 key:space wait:300 snap:" + a + " key:space key:Escape"), 0);
  const Picture p = read_bmp(a);
  std::remove(a.c_str());
  ASSERT_EQ(p.width, 640);

  // Which frame is shown: the one whose face centres all show their colours.
  std::vector<Face> faces;
  int frame = 0;
  for (int k = 1; k <= 40 && frame == 0; ++k) {
    faces = frame_faces(k);
    if (centres_match(p, faces)) frame = k;
  }
  ASSERT_NE(frame, 0) << "the picture is no frame of the animation";

  auto in_any_box = [&](int x, int y) {
    for (const Face& f : faces) {
      if (f.box_contains(x, y)) return true;
    }
    return false;
  };
  // The start-up faces were erased by the first frame.
  for (const Face start : {Face{25, 75, 25}, Face{300, 275, 35}}) {
    if (!in_any_box(start.cx(), start.cy())) {
      EXPECT_EQ(p.at(start.cx(), start.cy()), kBlack);
    }
  }
  // The border stands wherever no face lies on it.
  int border_pixels = 0;
  for (int x = 5; x <= 634; ++x)
    for (int y : {5, 444}) {
      if (in_any_box(x, y)) continue;
      ++border_pixels;
      EXPECT_EQ(p.at(x, y), kLightBlue) << x << "," << y;
    }
  EXPECT_GT(border_pixels, 100);
  // Both sprite colours appear.
  int yellow = 0, green = 0;
  for (std::uint32_t c : p.pixels) {
    yellow += c == kYellow;
    green += c == kLightGreen;
  }
  EXPECT_GT(yellow, 500);
  EXPECT_GT(green, 500);
  // The banner below the border: white text on black cells, untouched by the faces.
  int white = 0;
  for (int y = 451; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t c = p.at(x, y);
      EXPECT_TRUE(c == kWhite || c == kBlack) << x << "," << y;
      white += c == kWhite;
    }
  EXPECT_GT(white, 200);
}

}  // namespace
}  // namespace rastelle::testing
