// Seeds of the Windows metafile fuzzer, written with the metafile tests' record writer: placeable
// and plain files with every record kind the reader plays (shapes, text, bitmaps, pens, brushes,
// fonts, palettes and regions, mappings, clipping, saved states).
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "image/metafile/metafile.h"
#include "metafile_writer.h"
#include "packed_dibs.h"
#include "seed_families.h"

namespace rastelle::fuzz {
namespace {

using image::testing::WmfWriter;

constexpr const char* kFuzzer = "wmf_metafile_fuzzer";
// Colour references: 0x00BBGGRR.
constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kGrey = 0x808080;

std::int32_t low(std::uint32_t v) {
  return static_cast<std::int32_t>(v & 0xFFFF);
}
std::int32_t high(std::uint32_t v) {
  return static_cast<std::int32_t>(v >> 16);
}

void add(SeedCorpus& corpus, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  corpus.add(kFuzzer, name, bytes, image::read_metafile(bytes) != nullptr);
}

// The picture frame of the seeds: 50 x 40 units, as the metafile tests draw.
WmfWriter placeable() {
  WmfWriter w;
  w.placeable(0, 0, 50, 40);
  return w;
}

// The record kinds that the metafile tests had as their one seed.
std::vector<std::uint8_t> everything() {
  const auto dib = image::testing::packed_dib(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  return placeable()
      .window_org(0, 0)
      .window_ext(50, 40)
      .pen(2, 2, kRed)
      .brush(2, kGreen, 5)
      .font(-8, 700, "Arial", 900)
      .select(0)
      .select(1)
      .save()
      .select(2)
      .rop2(7)
      .fill_mode(2)
      .move_to(1, 1)
      .line_to(30, 30)
      .rectangle(2, 2, 20, 10)
      .ellipse(3, 3, 30, 20)
      .pie(5, 5, 45, 35, 45, 5, 5, 20)
      .record(0x0830, {20, 5, 5, 45, 35, 45, 5, 5})  // chord
      .record(0x061C, {6, 8, 35, 45, 20, 25})        // round rectangle
      .polygon({{1, 1}, {20, 5}, {9, 30}})
      .poly_polygon({{{1, 1}, {9, 1}, {9, 9}}, {{3, 3}, {6, 3}, {6, 6}}})
      .intersect_clip(0, 0, 40, 30)
      .text_out(4, 4, "Seed")
      .record(0x0A32, {20, 5, 3, 6, 1, 1, 30, 30, 0x6261, 0x63, 8, 8, 8})
      .stretch_dib(10, 10, 8, 8, 0, 0, 2, 2, dib)
      .restore(-1)
      .remove(1)
      .bytes();
}

// Every pen style and brush kind on every shape record, objects deleted and their slots reused.
std::vector<std::uint8_t> shapes() {
  WmfWriter w = placeable();
  w.objects(4);
  for (int style = 0; style <= 6; ++style) {
    w.pen(style, style % 3, kRed + 0x100 * 32 * style).select(0);
    if (style == 1)
      w.brush(1, 0);  // the null brush
    else if (style < 6)
      w.brush(2, kBlue, style);  // hatched
    else
      w.brush(0, kGreen);
    w.select(1);
    const int d = style * 6;
    w.rectangle(d, 0, d + 5, 4)
        .ellipse(d, 5, d + 5, 9)
        .record(0x061C, {3, 3, 14, d + 5, 10, d})              // round rectangle
        .record(0x0817, {12, d, 16, d + 5, 19, d + 5, 15, d})  // arc
        .pie(d, 20, d + 5, 24, d + 5, 20, d, 24)
        .record(0x0830, {25, d, 25, d + 5, 29, d + 5, 25, d})  // chord
        .polyline({{d, 30}, {d + 5, 31}, {d, 33}})
        .remove(0)
        .remove(1);
  }
  w.fill_mode(1)
      .polygon({{1, 34}, {20, 39}, {9, 34}, {1, 39}})
      .fill_mode(2)
      .polygon({{21, 34}, {40, 39}, {29, 34}, {21, 39}})
      .poly_polygon({{{41, 34}, {49, 34}, {49, 39}}, {{43, 35}, {46, 35}, {46, 38}}, {{44, 36}}})
      .record(0x041F, {low(kGreen), high(kGreen), 2, 48})  // set pixel
      .record(0x0419, {low(kRed), high(kRed), 2, 2})       // flood fill to red
      .record(0x0548, {0, low(kBlue), high(kBlue), 7, 7})  // to a border colour
      .record(0x0548, {1, low(kBlue), high(kBlue), 7, 7})  // a surface: not played
      .move_to(0, 0)
      .line_to(49, 39);
  return w.bytes();
}

// ExtTextOut: y, x, length, options, the rectangle when the options name one, the string
// (padded to words), one advance per character when given.
WmfWriter& ext_text_out(WmfWriter& w, int x, int y, const std::string& s, int options,
                        bool with_dx) {
  std::vector<std::int32_t> words{y, x, static_cast<std::int32_t>(s.size()), options};
  if (options & 0x0006) words.insert(words.end(), {x - 1, y - 1, x + 20, y + 8});
  std::string padded = s;
  if (padded.size() & 1) padded.push_back('\0');
  for (std::size_t i = 0; i < padded.size(); i += 2)
    words.push_back(static_cast<std::uint8_t>(padded[i]) |
                    (static_cast<std::uint8_t>(padded[i + 1]) << 8));
  if (with_dx)
    for (std::size_t i = 0; i < s.size(); ++i)
      words.push_back(static_cast<std::int32_t>(3 + i % 3));
  return w.record(0x0A32, words);
}

// Fonts of every kind of request, text of each alignment and background mode.
std::vector<std::uint8_t> text() {
  WmfWriter w = placeable();
  w.objects(3).text_color(kBlue).bk_color(kGrey);
  struct Font {
    int height, weight, escapement;
    const char* face;
  } fonts[] = {{-8, 400, 0, "Arial"},
               {10, 700, 0, "Times New Roman"},
               {-6, 400, 450, "Courier New"},
               {-9, 900, 2700, "No Such Face"},
               {0, 0, 0, ""},
               {-12, 100, -900, "DejaVu Sans"}};
  const int aligns[] = {0, 6, 2, 8, 24, 1};
  int y = 0;
  for (std::size_t i = 0; i < std::size(fonts); ++i, y += 6) {
    const Font& f = fonts[i];
    w.font(f.height, f.weight, f.face, f.escapement).select(0).record(0x012E, {aligns[i]});
    w.bk_mode(i % 2 == 0 ? 1 : 2);
    w.text_out(2, y, i % 2 == 0 ? "Seed" : "odd");
    ext_text_out(w, 25, y, "\xC4\xE9\xFC!", static_cast<int>(i % 3) * 2, i % 2 == 1);
    w.remove(0);
  }
  // An italic, underlined, struck-out font: the bytes after the weight.
  w.record(0x02FB,
           {-8, 0, 0, 0, 400, 0x0101, 0x0001, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8), 'l'})
      .select(0)
      .text_out(2, 36, "Styled");
  return w.bytes();
}

// Every bitmap record with each kind of packed DIB, under several raster operations, and a
// pattern brush.
std::vector<std::uint8_t> bitmaps() {
  const std::uint32_t rops[] = {0x00CC0020, 0x00EE0086, 0x008800C6, 0x00660046, 0x00330008,
                                0x00F00021, 0x00550009, 0x00000042, 0x00FF0062};
  WmfWriter w = placeable();
  w.brush(0, kGreen).select(0);
  int i = 0;
  for (const auto& dib : packed_dibs()) {
    const std::uint32_t rop = rops[i % std::size(rops)];
    const int x = (i % 5) * 10, y = (i / 5) * 10;
    // Mirrored and flipped by negative sizes every other time.
    const int w8 = i % 2 == 0 ? 8 : -8;
    w.stretch_dib(x, y, w8, 8, 0, 0, 2, 2, dib, rop);
    ++i;
  }
  const auto dib = packed_dibs()[2];  // 8-bit, 4 x 2
  const std::uint32_t copy = 0x00CC0020;
  // DibBitBlt with a bitmap: rop, source y and x, height, width, destination y and x.
  w.record(0x0940, {low(copy), high(copy), 0, 0, 2, 4, 22, 2}, dib);
  // Without one: rop, a reserved word, height, width, y, x.
  w.record(0x0940, {low(0x00F00021), high(0x00F00021), 0, 3, 6, 24, 12});
  // DibStretchBlt with a bitmap: rop, source height, width, y, x, destination height, width,
  // y, x; and without one.
  w.record(0x0B41, {low(copy), high(copy), 2, 4, 0, 0, 6, 12, 30, 2}, dib);
  w.record(0x0B41, {low(0x00550009), high(0x00550009), 0, 0, 0, 0, 5, 5, 30, 20});
  // SetDIBitsToDevice: colour use, scan count, first scan, source y and x, height, width,
  // destination y and x, the DIB.
  w.record(0x0D33, {0, 2, 0, 0, 0, 2, 4, 34, 30}, dib);
  // PatBlt: rop, height, width, y, x.
  w.record(0x061D, {low(0x00F00021), high(0x00F00021), 4, 8, 34, 40});
  // A pattern brush from a DIB (style 5, colours as RGB), then a shape drawn with it.
  w.record(0x0142, {5, 0}, packed_dibs()[0]).select(1).rectangle(40, 30, 49, 39);
  return w.bytes();
}

// Every mapping mode, origins and extents set, offset and scaled, inside saved states.
std::vector<std::uint8_t> mapping() {
  WmfWriter w = placeable();
  w.brush(0, kBlue).select(0);
  for (int mode = 1; mode <= 8; ++mode) {
    w.save().map_mode(mode);
    if (mode >= 7) w.window_ext(100, mode == 7 ? 50 : -80).viewport_ext(50, 40);
    w.window_org(mode, -mode)
        .record(0x020D, {2, 3})        // viewport origin (y, x)
        .record(0x020F, {1, -1})       // offset the window origin
        .record(0x0211, {-2, 2})       // offset the viewport origin
        .record(0x0410, {2, 3, 1, 2})  // scale the window extent: y, x as ratios
        .record(0x0412, {1, 1, 2, 1})  // and the viewport's
        .rectangle(mode * 5, 2, mode * 5 + 4, 30)
        .restore(-1);
  }
  w.save().save().map_mode(8).window_ext(10, 10).restore(1).ellipse(1, 1, 20, 20).restore(-2);
  return w.bytes();
}

// Clipping by rectangles and regions, palettes, and every binary raster operation.
std::vector<std::uint8_t> clipping() {
  WmfWriter w = placeable();
  w.pen(0, 3, kRed).select(0).brush(0, kGreen).select(1);
  w.save().intersect_clip(5, 5, 45, 35).exclude_clip(10, 10, 20, 20).ellipse(0, 0, 50, 40);
  w.restore(-1).exclude_clip(30, 0, 50, 40).rectangle(0, 0, 50, 40);
  // A region (bounds at words 6 to 9) selected as the clip, a palette selected.
  w.record(0x06FF, {0, 6, 0, 0, 0, 0, 2, 2, 30, 30}).record(0x012C, {2});
  w.record(0x00F7,
           {0x300, 3, low(kRed), high(kRed), low(kGreen), high(kGreen), low(kBlue), high(kBlue)})
      .record(0x0234, {3});
  for (int rop2 = 1; rop2 <= 16; ++rop2)
    w.rop2(rop2)
        .move_to(0, rop2 * 2)
        .line_to(49, rop2 * 2 + 1)
        .rectangle(rop2 * 3, 0, rop2 * 3 + 2, 5);
  return w.bytes();
}

// A plain file (no placeable header): the frame comes from the window, or from what is drawn.
std::vector<std::uint8_t> plain_with_window() {
  WmfWriter w;
  return w.map_mode(8).window_ext(100, 100).viewport_ext(50, 50).line_to(50, 50).bytes();
}

std::vector<std::uint8_t> plain_from_extent() {
  WmfWriter w;
  return w.objects(2)
      .pen(0, 1, kBlue)
      .select(0)
      .polyline({{-10, 5}, {30, 25}, {60, -5}})
      .text_out(3, 3, "x")
      .bytes();
}

}  // namespace

void write_wmf_seeds(SeedCorpus& corpus) {
  add(corpus, "everything.wmf", everything());
  add(corpus, "shapes.wmf", shapes());
  add(corpus, "text.wmf", text());
  add(corpus, "bitmaps.wmf", bitmaps());
  add(corpus, "mapping.wmf", mapping());
  add(corpus, "clipping.wmf", clipping());
  add(corpus, "plain_with_window.wmf", plain_with_window());
  add(corpus, "plain_from_extent.wmf", plain_from_extent());
}

}  // namespace rastelle::fuzz
