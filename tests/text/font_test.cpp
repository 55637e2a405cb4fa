// The font engine: face choice, cell metrics, glyphs, directions and bad requests.
#include "text/font.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "text/font_engine.h"

namespace rastelle::text {
namespace {

// Exercises the font engine from face choice to drawn pixels. request() fills a FontRequest,
// Font::create turns it into a shared font, and the tests read that font's face, metrics and
// glyphs. Where shapes matter, pixels_of() flattens a glyph's runs into a set of points, so a
// scaled, turned or bold glyph can be compared with a plain one. The expected family names and the
// console glyphs come from fonts installed on the machine, so results depend on those being
// present. Fonts and glyphs are cached and shared, which the last test stresses from several
// threads.
FontRequest request(const char* face, int height, int width, int weight = kWeightNormal,
                    int escapement = 0) {
  FontRequest r;
  r.face_name = face;
  r.height = height;
  r.width = width;
  r.weight = weight;
  r.escapement = escapement;
  r.orientation = escapement;
  return r;
}

using PixelSet = std::set<std::pair<int, int>>;

// Runs are half-open: one at y 2 with x0 3 and x1 5 yields (3,2) and (4,2). Using a set makes the
// comparison independent of run order and of how a row is split.
PixelSet pixels_of(const Glyph& glyph) {
  PixelSet out;
  for (const GlyphRun& run : glyph.runs)
    for (int x = run.x0; x < run.x1; ++x)
      out.emplace(x, run.y);
  return out;
}

TEST(FontFaces, PlatformNamesMapToMetricCompatibleFaces) {
  const struct {
    const char* face;
    int weight;
    const char* family;
    bool bold_face;
  } cases[] = {
      {"Times New Roman", 400, "Liberation Serif", false},
      {"Arial", 400, "Liberation Sans", false},
      {"MS Sans Serif", 400, "Liberation Sans", false},
      {"ms sans serif", 400, "Liberation Sans", false},  // face names ignore case
      {"Courier New", 400, "Liberation Mono", false},
      {"Courier New Bold", 700, "Liberation Mono", true},
      {"Courier New", 700, "Liberation Mono", true},
      {"Script", 400, "Z003", false},
      {"Console", 700, "Console", true},
  };
  for (const auto& c : cases) {
    // Width 0 keeps the face's natural proportions, so just the name and weight steer the choice.
    const auto font = Font::create(request(c.face, 20, 0, c.weight));
    EXPECT_EQ(font->face().family, c.family) << c.face;
    EXPECT_EQ(font->face().bold, c.bold_face) << c.face;
  }
  EXPECT_EQ(Font::create(request("Console", 8, 8))->face().kind, FaceChoice::Kind::kConsole);
}

TEST(FontFaces, UnknownNamesFallBackByPitchAndFamily) {
  FontRequest r = request("No Such Face Anywhere", 20, 0);
  r.pitch_and_family = kFixedPitch;
  const auto mono = Font::create(r);
  EXPECT_EQ(mono->face().kind, FaceChoice::Kind::kOutline);
  // A fixed-pitch fallback gives every character the same advance.
  EXPECT_EQ(mono->glyph('i').advance, mono->glyph('W').advance);

  const auto candidates = family_candidates("No Such Face Anywhere", kVariablePitch | kFamilyRoman);
  // This must stop the test on failure, because candidates[1] is read below.
  ASSERT_GE(candidates.size(), 2u);
  EXPECT_EQ(candidates.front(), "No Such Face Anywhere");
  EXPECT_EQ(candidates[1], "serif");
  // An empty name adds no candidate of its own, so the generic family comes first.
  EXPECT_EQ(family_candidates("", kFamilyScript).front(), "cursive");
}

TEST(FontMetrics, CellHeightIsTheRequestedHeight) {
  for (const char* face : {"Times New Roman", "MS Sans Serif", "Arial", "Courier New", "Script",
                           "Small Fonts", "Console"}) {
    for (int height : {5, 8, 13, 21, 31, 46, 128}) {
      const auto font = Font::create(request(face, height, 0));
      EXPECT_EQ(font->height(), height) << face;
      EXPECT_GT(font->ascent(), 0) << face << " " << height;
      EXPECT_LE(font->ascent(), height) << face << " " << height;
    }
  }
}

TEST(FontMetrics, WidthStretchesTheFace) {
  // The demo's banner font: 21 high, average width 12.
  const auto wide = Font::create(request("MS Sans Serif", 21, 12));
  const auto natural = Font::create(request("MS Sans Serif", 21, 0));
  // The natural width has to be below 12, or the ratio below would not show any stretching.
  EXPECT_EQ(wide->average_width(), 12);
  EXPECT_LT(natural->average_width(), 12);
  const std::string_view banner = "Grinwell Animation 2: esc to exit, any other key to pause";
  const double ratio = double(wide->advance_of(banner)) / double(natural->advance_of(banner));
  const double expected = 12.0 / natural->average_width();
  // The tolerance is relative because the whole line need not scale exactly as the average does.
  // With a natural width of 8, for example, 1.5 is expected and 1.275 to 1.725 is accepted.
  EXPECT_NEAR(ratio, expected, 0.15 * expected);
  // Negative heights ask for the em without internal leading: a smaller cell than |h| never.
  EXPECT_GE(Font::create(request("Arial", -20, 0))->height(), 20);
}

// Zero leaves a dimension to the engine, and each is filled in separately: the console face falls
// back to its 8 by 8 cell, but given a height of 24 it takes its width from that.
TEST(FontMetrics, ZeroSizesTakeTheDefaults) {
  const auto console = Font::create(request("Console", 0, 0));
  EXPECT_EQ(console->height(), 8);
  EXPECT_EQ(console->average_width(), 8);
  const auto tall = Font::create(request("Console", 24, 0));
  EXPECT_EQ(tall->average_width(), 24);  // keeps the square cell
  const auto outline = Font::create(request("Times New Roman", 0, 0));
  EXPECT_EQ(outline->height(), kDefaultCellHeight);
  EXPECT_GT(outline->average_width(), 0);
}

TEST(FontMetrics, AbsurdSizesAreBounded) {
  // INT_MIN is included because its magnitude does not fit in an int, so simply negating it would
  // overflow.
  for (int size : {1000000000, -1000000000, INT_MIN, INT_MAX}) {
    for (const char* face : {"Console", "Arial", "Script"}) {
      const auto font = Font::create(request(face, size, size));
      EXPECT_GT(font->height(), 0) << face << " " << size;
      // The extra quarter leaves room for negative heights, which size the em and can give a cell
      // taller than the em itself.
      EXPECT_LE(font->height(), kMaxFontPixels + kMaxFontPixels / 4) << face << " " << size;
      EXPECT_LE(font->average_width(), kMaxFontPixels) << face << " " << size;
      const Glyph& w = font->glyph('W');
      EXPECT_LE(w.bounds.right - w.bounds.left, 8 * kMaxFontPixels) << face;
    }
  }
  // Escapements anywhere in the range give a quarter turn.
  EXPECT_EQ(Font::create(request("Console", 8, 8, 700, INT_MIN))->quarter_turns(),
            quarter_turns_for(INT_MIN));
  // Angles are in tenths of a degree, wrapped into one turn and taken to the nearest quarter. -900
  // wraps to 2700, which is 3 quarters; 3600 * 5 + 2700 drops its five full turns and is also 3;
  // 440 is nearer to 0 than to 900.
  EXPECT_EQ(quarter_turns_for(900), 1);
  EXPECT_EQ(quarter_turns_for(-900), 3);
  EXPECT_EQ(quarter_turns_for(1800), 2);
  EXPECT_EQ(quarter_turns_for(3600 * 5 + 2700), 3);
  EXPECT_EQ(quarter_turns_for(440), 0);
}

TEST(FontGlyphs, ConsoleGlyphsScaleByWholeFactors) {
  const auto small = Font::create(request("Console", 8, 8, 700));
  const auto big = Font::create(request("Console", 24, 24, 700));
  for (unsigned char c : {'A', 'g', '@', '\x80'}) {
    const PixelSet one = pixels_of(small->glyph(c));
    const PixelSet three = pixels_of(big->glyph(c));
    // Two empty sets would compare equal, so a glyph without pixels must fail here.
    ASSERT_FALSE(one.empty()) << c;
    PixelSet expected;
    // Each small pixel becomes a 3 by 3 block: (2,1) fills x 6 to 8 and y 3 to 5. Any smoothing or
    // offset in the large glyph breaks the equality.
    for (auto [x, y] : one)
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
          expected.emplace(3 * x + dx, 3 * y + dy);
    EXPECT_EQ(three, expected) << c;
    EXPECT_EQ(small->glyph(c).advance, 8);
    EXPECT_EQ(big->glyph(c).advance, 24);
  }
  // The glyph comes from the console font's own bits, top row first.
  const BitmapFontData* data = console_font();
  ASSERT_NE(data, nullptr);
  PixelSet from_file;
  const int index = data->find(U'A');
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (data->pixel(index, x, y)) from_file.emplace(x, y);
  // The points match without an offset, so glyph coordinates at this size start at the cell's top
  // left corner.
  EXPECT_EQ(pixels_of(small->glyph('A')), from_file);
}

TEST(FontGlyphs, TurnedFontsTurnEveryGlyph) {
  // Device pixel of upright offset (u, v) after q counter-clockwise quarter turns.
  auto turn = [](int u, int v, int q) -> std::pair<int, int> {
    // A pixel covers u to u + 1, so its mirror image starts at -1 - u, not at -u; without the -1
    // the turned glyph would sit one pixel off. With q = 1, (2,5) goes to (5,-3).
    switch (q) {
      case 1:
        return {v, -1 - u};
      case 2:
        return {-1 - u, -1 - v};
      case 3:
        return {-1 - v, u};
      default:
        return {u, v};
    }
  };
  for (const char* face : {"Console", "Times New Roman"}) {
    const auto upright = Font::create(request(face, 31, 22));
    for (int q = 1; q < 4; ++q) {
      const auto turned = Font::create(request(face, 31, 22, kWeightNormal, 900 * q));
      EXPECT_EQ(turned->quarter_turns(), q);
      for (unsigned char c : {'R', 'g', 'j'}) {
        PixelSet expected;
        for (auto [u, v] : pixels_of(upright->glyph(c)))
          expected.insert(turn(u, v, q));
        EXPECT_EQ(pixels_of(turned->glyph(c)), expected) << face << " " << q << " " << c;
        // The advance is measured along the text's own direction, so turning must not change it.
        EXPECT_EQ(turned->glyph(c).advance, upright->glyph(c).advance);
      }
    }
  }
}

TEST(FontGlyphs, BoldWithoutABoldFaceIsEmboldened) {
  // The script face has no bold: a bold request thickens its strokes and widens its advance.
  const auto plain = Font::create(request("Script", 32, 0, kWeightNormal));
  const auto bold = Font::create(request("Script", 32, 0, kWeightBold));
  EXPECT_FALSE(plain->emboldened());
  EXPECT_TRUE(bold->emboldened());
  EXPECT_GT(pixels_of(bold->glyph('a')).size(), pixels_of(plain->glyph('a')).size());
  EXPECT_GT(bold->glyph('a').advance, plain->glyph('a').advance);
  // A face that is already bold must not be thickened a second time.
  EXPECT_FALSE(Font::create(request("Courier New Bold", 32, 0, kWeightBold))->emboldened());
}

TEST(FontGlyphs, GlyphsAreCrispAndStable) {
  const auto font = Font::create(request("Arial", 19, 13));
  const Glyph& first = font->glyph('e');
  const Glyph& again = font->glyph('e');
  // Comparing addresses shows that the second call returns the stored glyph, and that a reference
  // stays usable after later calls for the same character.
  EXPECT_EQ(&first, &again);  // cached
  EXPECT_FALSE(first.runs.empty());
  // Runs are sorted, disjoint and inside the bounds.
  for (const GlyphRun& run : first.runs) {
    EXPECT_LT(run.x0, run.x1);
    EXPECT_GE(run.x0, first.bounds.left);
    EXPECT_LE(run.x1, first.bounds.right);
    EXPECT_GE(run.y, first.bounds.top);
    // The bounds are half-open like the runs: x1 may equal right, but a row must lie above bottom.
    EXPECT_LT(run.y, first.bounds.bottom);
  }
  // Equal requests share one font.
  EXPECT_EQ(Font::create(request("Arial", 19, 13)).get(), font.get());
  // The space draws nothing but advances.
  EXPECT_TRUE(font->glyph(' ').runs.empty());
  EXPECT_GT(font->glyph(' ').advance, 0);
}

TEST(FontFaces, UnusableFacesFallBack) {
  // A face file that cannot be opened: the console face draws at the requested size.
  FaceChoice missing;
  missing.kind = FaceChoice::Kind::kOutline;
  missing.file = "/nonexistent/face.ttf";
  // create_on_face takes the given face instead of searching by name, which lets the test force a
  // failure to open it.
  const auto font = Font::create_on_face(request("Arial", 20, 10), missing);
  EXPECT_EQ(font->face().kind, FaceChoice::Kind::kConsole);
  EXPECT_EQ(font->height(), 20);
  EXPECT_EQ(font->average_width(), 10);
  EXPECT_FALSE(font->glyph('A').runs.empty());

  // No face at all: cells are measured and filled, no glyphs drawn.
  const auto blank = Font::create_on_face(request("Arial", 20, 10), FaceChoice{});
  EXPECT_EQ(blank->face().kind, FaceChoice::Kind::kNone);
  EXPECT_EQ(blank->height(), 20);
  EXPECT_TRUE(blank->glyph('A').runs.empty());
  // Without a face each character advances by the requested width: 3 * 10 = 30.
  EXPECT_EQ(blank->advance_of("abc"), 30);
  const auto nothing = Font::create_on_face(request("Arial", 0, 0), FaceChoice{});
  EXPECT_EQ(nothing->height(), kDefaultCellHeight);
  // Even with no face and no size the width must be positive, or text would never move forward.
  EXPECT_GT(nothing->advance_of("x"), 0);
}

TEST(FontGlyphs, MissingCharactersDrawTheMissingGlyph) {
  const auto font = Font::create(request("Console", 8, 8));
  // 0x81 has no character: it draws the console font's replacement glyph, not nothing.
  EXPECT_FALSE(font->glyph(0x81).runs.empty());
  EXPECT_EQ(font->glyph(0x81).advance, 8);
}

}  // namespace
}  // namespace rastelle::text

namespace rastelle::text {
namespace {

TEST(FontThreads, FontsAndGlyphsAreSafeToShareAcrossThreads) {
  // Windows draw on their own threads' behalf from one caller, but fonts are shared through the
  // cache: concurrent creation and first renders must agree.
  FontRequest shared;
  shared.face_name = "Times New Roman";
  shared.height = 37;
  shared.width = 0;
  std::vector<std::thread> threads;
  // Both vectors get their full size before any thread starts, and each thread writes only its own
  // element, so these writes need no lock.
  std::vector<std::shared_ptr<const Font>> made(4);
  std::vector<std::size_t> pixels(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      made[t] = Font::create(shared);
      std::size_t count = 0;
      // Asking for all 256 characters makes the threads compete for the first rendering of the
      // same glyphs.
      for (int c = 0; c < 256; ++c)
        count += made[t]->glyph(static_cast<unsigned char>(c)).runs.size();
      pixels[t] = count;
      FontRequest own = shared;
      // The four requests differ, from Arial at 10 to Console at 13, so new fonts are added while
      // the shared one is in use.
      own.height = 10 + t;
      own.face_name = t % 2 ? "Console" : "Arial";
      Font::create(own)->advance_of("concurrent");
    });
  }
  // Joining comes before the comparison, since the counts are complete and visible here only once
  // the threads have ended.
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 1; t < 4; ++t)
    EXPECT_EQ(pixels[t], pixels[0]);
}

}  // namespace
}  // namespace rastelle::text
