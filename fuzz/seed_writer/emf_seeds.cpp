// Seeds of the enhanced metafile fuzzer, written with the metafile tests' record writer: every
// record kind the reader plays (shapes in 16 and 32-bit points, paths, text in both character
// sizes, bitmaps, pens, brushes, fonts, palettes, world transforms, mappings, clip rectangles
// and regions, saved states).
#include <algorithm>
#include <array>
#include <bit>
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

using image::testing::EmfWriter;

constexpr const char* kFuzzer = "emf_metafile_fuzzer";
// Colour references: 0x00BBGGRR.
constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
constexpr std::uint32_t kSrcCopy = 0x00CC0020, kPatCopy = 0x00F00021;

std::int32_t f32(float v) {
  return std::bit_cast<std::int32_t>(v);
}
std::int32_t i32(std::uint32_t v) {
  return static_cast<std::int32_t>(v);
}

void add(SeedCorpus& corpus, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  corpus.add(kFuzzer, name, bytes, image::read_metafile(bytes) != nullptr);
}

// A frame of 50 x 40 reference pixels (10 pixels per millimetre), as the metafile tests draw.
EmfWriter frame() {
  return EmfWriter(0, 0, 490, 390);
}

// The record kinds that the metafile tests had as their one seed.
std::vector<std::uint8_t> everything() {
  const auto dib = image::testing::packed_dib(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  return frame()
      .pen(1, 1, 0, kRed)
      .brush(2, 2, kBlue, 3)
      .select(1)
      .select(2)
      .save()
      .map_mode(8)
      .window_ext(100, 80)
      .viewport_ext(50, 40)
      .rectangle(5, 5, 40, 30)
      .ellipse(10, 10, 60, 50)
      .record(46, {5, 5, 45, 35, 45, 5, 5, 20})                   // chord
      .record(44, {5, 5, 45, 35, 8, 6})                           // round rectangle
      .record(35, {0x3F800000, 0x3E800000, 0, 0x3F800000, 0, 0})  // a sheared world
      .polygon16({{1, 1}, {30, 5}, {9, 30}})
      .polyline16({{1, 1}, {30, 5}, {9, 30}})
      .poly_polygon({{{1, 1}, {9, 1}, {9, 9}}, {{3, 3}, {6, 3}, {6, 6}}})
      .record(59, {})  // begin path
      .move_to(2, 2)
      .record(88, {0, 0, 0, 0, 3, 0x00050014, 0x0014001E, 0x000A0028})  // bezier to
      .record(61, {})                                                   // close figure
      .record(60, {})                                                   // end path
      .record(63, {0, 0, 0, 0})                                         // stroke and fill
      .restore(-1)
      .stretch_dibits(10, 10, 8, 8, 0, 0, 2, 2, dib)
      .bytes();
}

// A record of 32-bit points after empty bounds: a count, then x, y pairs.
EmfWriter& poly32(EmfWriter& w, std::uint32_t type, const std::vector<std::pair<int, int>>& p) {
  std::vector<std::int32_t> f{0, 0, 0, 0, static_cast<std::int32_t>(p.size())};
  for (const auto& [x, y] : p)
    f.push_back(x), f.push_back(y);
  return w.record(type, f);
}

// A poly-polyline or poly-polygon: rings, total points, the counts, then the points in 32 or
// 16 bits.
EmfWriter& poly_poly(EmfWriter& w, std::uint32_t type,
                     const std::vector<std::vector<std::pair<int, int>>>& rings,
                     bool short_points) {
  std::vector<std::int32_t> f{0, 0, 0, 0, static_cast<std::int32_t>(rings.size()), 0};
  for (const auto& ring : rings) {
    f.push_back(static_cast<std::int32_t>(ring.size()));
    f[5] += static_cast<std::int32_t>(ring.size());
  }
  for (const auto& ring : rings)
    for (const auto& [x, y] : ring) {
      if (short_points) {
        f.push_back(
            i32((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFF)));
      } else {
        f.push_back(x), f.push_back(y);
      }
    }
  return w.record(type, f);
}

// ExtCreatePen: slot, no bitmap (four fields), style, width, brush style, colour, hatch, and
// the dash entries of a user style.
EmfWriter& ext_pen(EmfWriter& w, int slot, std::uint32_t style, int width, int brush_style,
                   std::uint32_t colour, const std::vector<std::int32_t>& dashes = {}) {
  std::vector<std::int32_t> f{slot, 0, 0, 0, 0};  // no bitmap: its offsets and sizes
  f.insert(f.end(), {i32(style), width, brush_style, i32(colour), 0});
  f.push_back(static_cast<std::int32_t>(dashes.size()));
  f.insert(f.end(), dashes.begin(), dashes.end());
  return w.record(95, f);
}

// Every shape record in 32 and 16-bit points, both arc directions, pens of each style from
// both pen records, stock objects.
std::vector<std::uint8_t> shapes() {
  EmfWriter w = frame();
  w.handles(6);
  for (int style = 0; style <= 6; ++style) {
    const int d = style * 7;
    w.pen(1, style, style % 3, kRed | (style * 0x2000u)).select(1);
    w.brush(2, style == 1 ? 1 : style < 6 ? 2 : 0, kBlue, style % 6).select(2);
    w.record(57, {style % 2 + 1});  // arc direction
    w.rectangle(d, 0, d + 6, 4).ellipse(d, 5, d + 6, 9).record(44, {d, 10, d + 6, 14, 3, 3});
    w.record(45, {d, 15, d + 6, 19, d + 6, 15, d, 19})      // arc
        .record(55, {d, 15, d + 6, 19, d, 17, d + 6, 17})   // arc to
        .record(46, {d, 20, d + 6, 24, d + 6, 20, d, 24})   // chord
        .record(47, {d, 20, d + 6, 24, d, 20, d + 6, 24});  // pie
    w.record(40, {1}).record(40, {2});                      // delete both
  }
  // Extended pens: cosmetic dashes, a user style, a wide geometric dash, the null brush.
  ext_pen(w, 3, 0x00000002, 1, 0, kGreen).select(3).line_to(49, 5);
  ext_pen(w, 3, 0x00000007, 1, 0, kGreen, {3, 1, 1, 1}).select(3).line_to(0, 10);
  ext_pen(w, 4, 0x00010001 | 0x00002000, 4, 0, kBlue).select(4).line_to(49, 15);
  ext_pen(w, 5, 0, 2, 1, kRed).select(5).line_to(0, 20);
  poly32(w, 3, {{1, 25}, {10, 30}, {1, 35}});              // polygon
  poly32(w, 4, {{11, 25}, {20, 30}, {11, 35}});            // polyline
  poly32(w, 2, {{21, 25}, {25, 20}, {28, 40}, {30, 25}});  // bezier
  w.move_to(31, 25);
  poly32(w, 6, {{35, 30}, {31, 35}});                                             // polyline to
  poly32(w, 5, {{33, 20}, {36, 40}, {40, 25}});                                   // bezier to
  w.record(85, {0, 0, 0, 0, 4, 0x00190029, 0x0014002D, 0x00280030, 0x00190031});  // bezier16
  w.record(89, {0, 0, 0, 0, 2, 0x001E0028, 0x00230031});                          // polyline to16
  poly_poly(w, 7, {{{0, 36}, {10, 39}}, {{12, 36}, {20, 39}, {15, 36}}}, false);  // polylines
  poly_poly(w, 90, {{{21, 36}, {30, 39}}, {{31, 36}, {35, 39}}}, true);
  poly_poly(w, 91, {{{36, 36}, {49, 36}, {49, 39}}, {{40, 37}, {45, 37}, {45, 38}}}, true);
  w.fill_mode(1);
  poly_poly(w, 8, {{{36, 26}, {49, 26}, {40, 34}}, {{38, 28}, {46, 28}, {42, 31}}}, false);
  // Stock objects: the white brush, the null pen, the black pen, the system font.
  for (std::uint32_t stock : {0u, 8u, 7u, 13u, 5u})
    w.select(0x80000000u | stock);
  w.rectangle(2, 2, 8, 8);
  w.record(15, {48, 2, i32(kGreen)})        // set pixel
      .record(53, {45, 45, i32(kRed), 0})   // flood fill to a border colour
      .record(53, {45, 45, i32(kRed), 1});  // filling a surface: not played
  return w.bytes();
}

// Paths of lines, curves and figures, filled, stroked, both, and abandoned.
std::vector<std::uint8_t> paths() {
  EmfWriter w = frame();
  w.pen(1, 0, 2, kRed).select(1).brush(2, 0, kGreen).select(2);
  const std::uint32_t ends[] = {62, 64, 63, 68};  // fill, stroke, stroke and fill, abort
  int i = 0;
  for (std::uint32_t end : ends) {
    const int d = i++ * 12;
    w.record(59, {}).move_to(d, 2).line_to(d + 10, 8);
    w.record(88, {0, 0, 0, 0, 3, (20 << 16) | (d + 2), (5 << 16) | (d + 9), (15 << 16) | d});
    w.record(61, {}).move_to(d + 2, 25);
    poly32(w, 6, {{d + 10, 25}, {d + 6, 35}});
    w.ellipse(d, 28, d + 8, 38).record(61, {}).record(60, {});
    if (end == 68)
      w.record(end, {});
    else
      w.record(end, {0, 0, 0, 0});
  }
  w.fill_mode(2).record(59, {}).polygon16({{1, 1}, {40, 30}, {40, 1}, {1, 30}}).record(60, {});
  w.record(62, {0, 0, 0, 0});
  return w.bytes();
}

// ExtCreateFontIndirectW: slot, height, width, escapement, orientation, weight, the eight
// bytes from italic to pitch, the face in UTF-16 (32 characters).
EmfWriter& font(EmfWriter& w, int slot, int height, int weight, int escapement, bool styled,
                const std::u16string& face) {
  std::vector<std::uint8_t> tail(64, 0);
  for (std::size_t i = 0; i < face.size() && i < 31; ++i) {
    tail[2 * i] = static_cast<std::uint8_t>(face[i]);
    tail[2 * i + 1] = static_cast<std::uint8_t>(face[i] >> 8);
  }
  const std::int32_t styles = styled ? 0x00010101 : 0;  // italic, underline, struck out
  return w.record(82, {slot, height, 0, escapement, escapement, weight, styles, 0}, tail);
}

// ExtTextOutA or W: empty bounds, graphics mode, scales, then the text record: reference point,
// characters, string offset, options, rectangle, advances' offset; the string and advances
// (two per character with the 0x2000 option) follow.
EmfWriter& ext_text_out(EmfWriter& w, int x, int y, const std::u16string& s, bool wide,
                        std::uint32_t options, bool with_dx) {
  const std::int32_t n = static_cast<std::int32_t>(s.size());
  const std::int32_t string_at = 76;
  const std::int32_t string_bytes = (n * (wide ? 2 : 1) + 3) / 4 * 4;
  const std::int32_t dx_at = with_dx ? string_at + string_bytes : 0;
  std::vector<std::uint8_t> tail;
  for (char16_t c : s) {
    tail.push_back(static_cast<std::uint8_t>(c));
    if (wide) tail.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  tail.resize(static_cast<std::size_t>(string_bytes), 0);
  const int per_char = (options & 0x2000) ? 2 : 1;
  if (with_dx)
    for (std::int32_t i = 0; i < n * per_char; ++i)
      for (int b = 0; b < 4; ++b)
        tail.push_back(b == 0 ? static_cast<std::uint8_t>(2 + i % 4) : 0);
  return w.record(wide ? 84 : 83,
                  {0, 0, 0, 0, 1, f32(1), f32(1), x, y, n, string_at, i32(options), x - 1, y - 1,
                   x + 30, y + 10, dx_at},
                  tail);
}

// Fonts of every kind of request, text of both character sizes, options and alignments.
std::vector<std::uint8_t> text() {
  EmfWriter w = frame();
  w.handles(3).record(24, {i32(kBlue)}).record(25, {i32(kGreen)});  // text and background
  struct Request {
    int height, weight, escapement;
    bool styled;
    std::u16string face;
  } requests[] = {{-8, 400, 0, false, u"Arial"},
                  {10, 700, 0, true, u"Times New Roman"},
                  {-6, 400, 450, false, u"Courier New"},
                  {-9, 900, 2700, true, u"No Such Face"},
                  {0, 0, 0, false, u""},
                  {-12, 100, -900, false, u"DejaVu Sans"}};
  const std::uint32_t aligns[] = {0, 6, 2, 8, 24, 1};
  const std::uint32_t options[] = {0, 0x0004, 0x0002, 0x2000, 0x0006, 0x0010};
  int y = 0;
  for (std::size_t i = 0; i < std::size(requests); ++i, y += 6) {
    const Request& r = requests[i];
    font(w, 1, r.height, r.weight, r.escapement, r.styled, r.face).select(1);
    w.record(22, {i32(aligns[i])}).record(18, {static_cast<std::int32_t>(i % 2 + 1)});
    ext_text_out(w, 2, y, u"Seed \u00C4\u20AC", true, options[i], i % 2 == 0);
    ext_text_out(w, 26, y, u"Abc", false, options[(i + 1) % std::size(options)], i % 2 == 1);
    w.record(40, {1});
  }
  return w.bytes();
}

// BitBlt and StretchBlt: empty bounds, destination, rop, source corner, the source transform,
// background colour, colour use, and the bitmap's offsets and sizes (none: the brush alone).
EmfWriter& blt(EmfWriter& w, bool stretch, int x, int y, int cx, int cy, std::uint32_t rop,
               const std::vector<std::uint8_t>& dib) {
  const std::int32_t fields_end = stretch ? 108 : 100;
  const std::int32_t bmi = dib.empty() ? 0 : dib[0] | (dib[1] << 8);  // the header's size
  const std::int32_t bits = static_cast<std::int32_t>(dib.size()) - bmi;
  const bool with_bitmap = !dib.empty();
  std::vector<std::int32_t> f{0, 0, 0, 0, x, y, cx, cy, i32(rop), 0, 0};
  f.insert(f.end(), {f32(1), f32(0), f32(0), f32(1), 0, 0});  // the source transform
  f.insert(f.end(), {0, 0, with_bitmap ? fields_end : 0, bmi});
  f.insert(f.end(), {with_bitmap ? fields_end + bmi : 0, with_bitmap ? bits : 0});
  if (stretch) f.insert(f.end(), {4, 2});  // the source's size
  return w.record(stretch ? 77 : 76, f, dib);
}

// Every bitmap record with each kind of packed DIB, pattern brushes.
std::vector<std::uint8_t> bitmaps() {
  const std::uint32_t rops[] = {kSrcCopy, 0x00EE0086, 0x008800C6, 0x00660046, 0x00330008,
                                kPatCopy, 0x00550009, 0x00000042, 0x00FF0062};
  EmfWriter w = frame();
  w.brush(1, 0, kGreen).select(1);
  int i = 0;
  for (const auto& dib : packed_dibs()) {
    const int x = (i % 5) * 10, y = (i / 5) * 8;
    const int cx = i % 2 == 0 ? 8 : -8;
    const std::int32_t bmi = dib[0] | (dib[1] << 8);
    const std::int32_t bits = static_cast<std::int32_t>(dib.size()) - bmi;
    // StretchDIBits with the rop of its turn, through the writer's field order.
    w.record(81,
             {0, 0, 0, 0, x, y, 0, 0, 2, 2, 80, bmi, 80 + bmi, bits, 0,
              i32(rops[i % std::size(rops)]), cx, 6},
             dib);
    ++i;
  }
  const auto dib = packed_dibs()[3];  // 4-bit, 4 x 2
  const std::int32_t bmi = 40 + 8 * 4, bits = static_cast<std::int32_t>(dib.size()) - bmi;
  // SetDIBitsToDevice: bounds, destination, source corner and size, the bitmap, colour use,
  // first scan and scan count.
  w.record(80, {0, 0, 0, 0, 2, 20, 0, 0, 4, 2, 76, bmi, 76 + bmi, bits, 0, 0, 2}, dib);
  blt(w, false, 10, 20, 4, 2, kSrcCopy, dib);
  blt(w, false, 16, 20, 6, 6, kPatCopy, {});
  blt(w, true, 24, 20, 12, 6, 0x00660046, dib);
  blt(w, true, 38, 20, 6, 6, 0x00550009, {});
  // Pattern brushes from a DIB and from a monochrome bitmap: slot, colour use, the bitmap.
  for (std::uint32_t type : {94u, 93u}) {
    const auto pattern = packed_dibs()[type == 94 ? 0 : 4];
    const std::int32_t pattern_bmi = pattern[0] | (pattern[1] << 8);
    w.record(type,
             {2, 0, 32, pattern_bmi, 32 + pattern_bmi,
              static_cast<std::int32_t>(pattern.size()) - pattern_bmi},
             pattern)
        .select(2)
        .rectangle(type == 94 ? 2 : 26, 30, type == 94 ? 22 : 46, 38)
        .record(40, {2});
  }
  return w.bytes();
}

// World transforms set and modified in every mode, mapping modes, origins and extents scaled,
// inside saved states.
std::vector<std::uint8_t> transforms() {
  EmfWriter w = frame();
  w.brush(1, 0, kBlue).select(1).pen(2, 0, 1, kRed).select(2);
  const float turn = 0.70710678f;
  w.save().record(35, {f32(turn), f32(turn), f32(-turn), f32(turn), f32(25), f32(0)});
  w.rectangle(0, 0, 10, 10).ellipse(0, 0, 14, 6).restore(-1);
  const std::int32_t scale[] = {f32(2), 0, 0, f32(0.5f), f32(-3), f32(4)};
  for (std::int32_t mode : {4, 2, 3, 1}) {
    w.record(36, {scale[0], scale[1], scale[2], scale[3], scale[4], scale[5], mode});
    w.rectangle(mode * 5, 2, mode * 5 + 4, 12);
  }
  w.record(35, {f32(1), f32(0.25f), f32(-0.25f), f32(1), 0, 0})
      .polygon16({{5, 5}, {40, 20}, {5, 35}});
  w.record(36, {0, 0, 0, 0, 0, 0, 1});  // back to identity
  for (int mode = 1; mode <= 8; ++mode) {
    w.save().map_mode(mode);
    if (mode >= 7) w.window_ext(100, mode == 7 ? 50 : -80).viewport_ext(50, 40);
    w.window_org(mode, -mode).viewport_org(2, 3);
    w.record(31, {2, 3, 1, 2}).record(32, {1, 1, 2, 1});  // scale viewport and window extents
    w.rectangle(mode * 5, 15, mode * 5 + 4, 38).restore(-1);
  }
  w.save().save().restore(1).restore(-2);
  return w.bytes();
}

// ExtSelectClipRgn: the region's size, the mode, then the region: a 32-byte header (its size,
// type 1, the rectangle count, their size, the bounds) and the rectangles.
EmfWriter& clip_region(EmfWriter& w, std::uint32_t mode,
                       const std::vector<std::array<int, 4>>& rects) {
  const std::int32_t n = static_cast<std::int32_t>(rects.size());
  std::vector<std::int32_t> f{32 + 16 * n, i32(mode), 32, 1, n, 16 * n};
  int l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
  for (const auto& rect : rects)
    l = std::min(l, rect[0]), t = std::min(t, rect[1]), r = std::max(r, rect[2]),
    b = std::max(b, rect[3]);
  f.insert(f.end(), {l, t, r, b});
  for (const auto& rect : rects)
    f.insert(f.end(), rect.begin(), rect.end());
  return w.record(75, f);
}

// Clip rectangles and regions in every mode the reader plays, palettes, binary raster
// operations.
std::vector<std::uint8_t> clipping() {
  EmfWriter w = frame();
  w.pen(1, 0, 3, kRed).select(1).brush(2, 0, kGreen).select(2);
  w.save().record(30, {5, 5, 45, 35}).record(29, {10, 10, 20, 20}).ellipse(0, 0, 50, 40);
  w.restore(-1);
  clip_region(w, 5, {{0, 0, 20, 20}, {25, 5, 45, 30}}).rectangle(0, 0, 50, 40);
  clip_region(w, 1, {{5, 5, 40, 35}}).ellipse(0, 0, 50, 40);
  w.record(75, {0, 5});                 // no region, copy: the clip is reset
  clip_region(w, 2, {{5, 5, 10, 10}});  // or: not played
  // A palette of three entries (version 0x300, count 3), selected, deleted.
  w.record(49, {3, 0x300 | (3 << 16), i32(kRed), i32(kGreen), i32(kBlue)}).record(48, {3});
  for (int rop2 = 1; rop2 <= 16; ++rop2) {
    w.record(20, {rop2}).move_to(0, rop2 * 2).line_to(49, rop2 * 2 + 1);
    w.rectangle(rop2 * 3, 0, rop2 * 3 + 2, 5);
  }
  w.record(40, {3});
  return w.bytes();
}

// No frame: the picture's bounds in pixels stand for it.
std::vector<std::uint8_t> bounds_only() {
  EmfWriter w(0, 0, 0, 0);
  return w.pen(1, 0, 1, kBlue).select(1).move_to(0, 0).line_to(20, 10).bytes();
}

}  // namespace

// Inputs that the reader is meant to refuse (damaged files, past findings) go in unchecked,
// with corpus.add(kFuzzer, name, bytes), or as files in fuzz/seeds/emf_metafile_fuzzer.
void write_emf_seeds(SeedCorpus& corpus) {
  add(corpus, "everything.emf", everything());
  add(corpus, "shapes.emf", shapes());
  add(corpus, "paths.emf", paths());
  add(corpus, "text.emf", text());
  add(corpus, "bitmaps.emf", bitmaps());
  add(corpus, "transforms.emf", transforms());
  add(corpus, "clipping.emf", clipping());
  add(corpus, "bounds_only.emf", bounds_only());
}

}  // namespace rastelle::fuzz
