// Windows metafiles: an optional placeable header (the picture's bounds and units per inch), the
// 18-byte metafile header, then records of 16-bit words: a 32-bit size in words, a function
// number, parameters. Coordinates are signed 16-bit, recorded y before x.
#include <algorithm>
#include <array>
#include <optional>

#include "image/metafile/program_builder.h"
#include "image/metafile/readers.h"
#include "image/metafile/record_bytes.h"

namespace rastelle::image::metafile {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
// Offset of the metafile header when the placeable header stands before it.
constexpr std::size_t kPlaceableSize = 22;
// Nine 16-bit words, the same length that read_wmf demands of the header's own size field.
constexpr std::size_t kHeaderSize = 18;

// Compared with the whole 16-bit function number of a record; numbers not listed here fall through
// to the default case and are skipped.
enum Function : std::uint16_t {
  kEof = 0x0000,
  kSetBkColor = 0x0201,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kOffsetWindowOrg = 0x020F,
  kScaleWindowExt = 0x0410,
  kOffsetViewportOrg = 0x0211,
  kScaleViewportExt = 0x0412,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kArc = 0x0817,
  kEllipse = 0x0418,
  kFloodFill = 0x0419,
  kPie = 0x081A,
  kRectangle = 0x041B,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kSaveDc = 0x001E,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kRestoreDc = 0x0127,
  kSelectClipRegion = 0x012C,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kChord = 0x0830,
  kExtTextOut = 0x0A32,
  kSetDibToDev = 0x0D33,
  kSelectPalette = 0x0234,
  kPolyPolygon = 0x0538,
  kDibBitBlt = 0x0940,
  kDibStretchBlt = 0x0B41,
  kDibCreatePatternBrush = 0x0142,
  kStretchDib = 0x0F43,
  kExtFloodFill = 0x0548,
  kDeleteObject = 0x01F0,
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kCreateRegion = 0x06FF,
};

// Turns records, one at a time and in file order, into commands in the builder. A record too short
// for its parameters is dropped, because RecordBytes would read the missing fields as 0 and they
// would pass for real values. The records that create objects are the exception: they take a slot
// even when short or not played, since later records name objects by slot number and would
// otherwise hit the wrong one.
class WmfReader {
 public:
  WmfReader(ProgramBuilder& out) : out_(out) {}

  // Turns one record (its parameters, without the six-byte head) into commands.
  void record(std::uint16_t function, const RecordBytes& p);

  // Only the first absolute window origin and extent are kept; read_wmf uses them as the picture's
  // frame when there is no placeable header.
  bool window_org_seen = false, window_ext_seen = false;
  Point window_org{}, window_ext{};

 private:
  Point point_yx(const RecordBytes& p, std::size_t at) const {
    // The y word lies at the offset itself and the x word two bytes after it.
    return Point{p.i16(at + 2), p.i16(at)};
  }
  // Four words bottom, right, top, left (the recorded order of rectangles).
  Box box_brtl(const RecordBytes& p, std::size_t at) const {
    // The words 50, 100, 10, 20 become left 20, top 10, right 100, bottom 50.
    return Box{p.i16(at + 6), p.i16(at + 4), p.i16(at + 2), p.i16(at)};
  }
  // Objects carry no number in the file: the reader must give out slots in the same order as the
  // platform does, lowest free one first. When none is free, no command is added.
  void create(ObjectSpec spec) {
    if (const auto slot = out_.take_lowest_slot())
      out_.add(cmd::CreateObject{*slot, std::move(spec)});
  }
  // For commands that leave marks; read_wmf refuses a program in which nothing draws.
  void draw(Command c) { out_.add(std::move(c), true); }

  void poly(const RecordBytes& p, cmd::Poly::Kind kind);
  void poly_polygon(const RecordBytes& p);
  void text_out(const RecordBytes& p);
  void ext_text_out(const RecordBytes& p);
  void create_font(const RecordBytes& p);
  void create_palette(const RecordBytes& p);
  void create_region(const RecordBytes& p);
  void pattern_brush(const RecordBytes& p);
  void blit(std::uint16_t function, const RecordBytes& p);

  ProgramBuilder& out_;
};

// Sizes compared with n are in bytes, so a record of four parameter words needs n >= 8.
void WmfReader::record(std::uint16_t function, const RecordBytes& p) {
  const std::size_t n = p.size();
  switch (function) {
    case kSetBkColor:
      if (n >= 4) out_.add(cmd::SetColor{cmd::SetColor::Which::kBackground, p.u32(0)});
      return;
    case kSetTextColor:
      if (n >= 4) out_.add(cmd::SetColor{cmd::SetColor::Which::kText, p.u32(0)});
      return;
    case kSetBkMode:
      if (n >= 2) out_.add(cmd::SetMode{cmd::SetMode::Which::kBackground, p.u16(0)});
      return;
    case kSetRop2:
      if (n >= 2) out_.add(cmd::SetMode{cmd::SetMode::Which::kRop2, p.u16(0)});
      return;
    case kSetPolyFillMode:
      if (n >= 2) out_.add(cmd::SetMode{cmd::SetMode::Which::kPolyFill, p.u16(0)});
      return;
    case kSetTextAlign:
      if (n >= 2) out_.add(cmd::SetMode{cmd::SetMode::Which::kTextAlign, p.u16(0)});
      return;
    case kSetMapMode:
      if (n >= 2) out_.add(cmd::SetMapMode{p.i16(0)});
      return;
    case kSetWindowOrg:
    case kSetViewportOrg:
    case kOffsetWindowOrg:
    case kOffsetViewportOrg: {
      if (n < 4) return;
      const Point at = point_yx(p, 0);
      const bool window = function == kSetWindowOrg || function == kOffsetWindowOrg;
      const bool relative = function == kOffsetWindowOrg || function == kOffsetViewportOrg;
      // An offset record does not count as the picture's origin, and a later absolute one still
      // becomes a command but leaves the frame alone.
      if (function == kSetWindowOrg && !window_org_seen) {
        window_org_seen = true;
        window_org = at;
      }
      out_.add(cmd::SetOrigin{window ? cmd::Space::kWindow : cmd::Space::kViewport, relative, at.x,
                              at.y});
      return;
    }
    case kSetWindowExt:
    case kSetViewportExt: {
      if (n < 4) return;
      const Point ext = point_yx(p, 0);
      if (function == kSetWindowExt && !window_ext_seen) {
        window_ext_seen = true;
        window_ext = ext;
      }
      out_.add(cmd::SetExtent{
          function == kSetWindowExt ? cmd::Space::kWindow : cmd::Space::kViewport, ext.x, ext.y});
      return;
    }
    case kScaleWindowExt:
    case kScaleViewportExt:
      if (n < 8) return;
      // Parameters are recorded last to first, so the offsets run downwards: the horizontal pair
      // at 6 and 4, then the vertical pair at 2 and 0.
      out_.add(cmd::ScaleExtent{
          function == kScaleWindowExt ? cmd::Space::kWindow : cmd::Space::kViewport, p.i16(6),
          p.i16(4), p.i16(2), p.i16(0)});
      return;
    case kMoveTo:
      if (n >= 4) out_.add(cmd::MoveTo{point_yx(p, 0)});
      return;
    case kLineTo:
      if (n < 4) return;
      out_.add_points(std::array{point_yx(p, 0)});  // counts towards the extent
      draw(cmd::LineTo{point_yx(p, 0)});
      return;
    case kRectangle:
    case kEllipse:
      if (n < 8) return;
      out_.note_box(box_brtl(p, 0));
      draw(cmd::Shape{
          function == kRectangle ? cmd::Shape::Kind::kRectangle : cmd::Shape::Kind::kEllipse,
          box_brtl(p, 0)});
      return;
    case kRoundRect:
      // The corner ellipse's height and width take the first two words, so the box starts at byte
      // 4.
      if (n < 12) return;
      out_.note_box(box_brtl(p, 4));
      draw(cmd::RoundRect{box_brtl(p, 4), p.i16(2), p.i16(0)});
      return;
    case kArc:
    case kPie:
    case kChord: {
      // The end point comes first, then the start point, then the box: 4 + 4 + 8 bytes.
      if (n < 16) return;
      const auto kind = function == kArc   ? cmd::ArcShape::Kind::kArc
                        : function == kPie ? cmd::ArcShape::Kind::kPie
                                           : cmd::ArcShape::Kind::kChord;
      out_.note_box(box_brtl(p, 8));
      draw(cmd::ArcShape{kind, box_brtl(p, 8), point_yx(p, 4), point_yx(p, 0)});
      return;
    }
    case kSetPixel:
      if (n < 8) return;
      out_.add_points(std::array{point_yx(p, 4)});
      draw(cmd::SetPixel{point_yx(p, 4), p.u32(0)});
      return;
    case kFloodFill:
      if (n >= 8) draw(cmd::FloodFill{point_yx(p, 4), p.u32(0)});
      return;
    case kExtFloodFill:
      // Mode 0 fills up to a border colour; filling a surface of one colour is not played.
      if (n >= 10 && p.u16(0) == 0) draw(cmd::FloodFill{point_yx(p, 6), p.u32(2)});
      return;
    case kPolygon:
      poly(p, cmd::Poly::Kind::kPolygon);
      return;
    case kPolyline:
      poly(p, cmd::Poly::Kind::kPolyline);
      return;
    case kPolyPolygon:
      poly_polygon(p);
      return;
    case kIntersectClipRect:
    case kExcludeClipRect:
      if (n >= 8) out_.add(cmd::ClipRect{box_brtl(p, 0), function == kExcludeClipRect});
      return;
    case kSaveDc:
      out_.save();
      return;
    case kRestoreDc:
      if (n >= 2) out_.restore(p.i16(0));
      return;
    case kSelectObject:
    case kDeleteObject:
    case kSelectPalette:
    case kSelectClipRegion: {
      if (n < 2) return;
      const std::uint32_t slot = p.u16(0);
      // A slot number beyond the table given in the file's header is ignored.
      if (!out_.in_range(slot)) return;
      if (function == kSelectObject) out_.add(cmd::SelectObject{slot});
      if (function == kSelectPalette) out_.add(cmd::SelectPalette{slot});
      if (function == kSelectClipRegion) out_.add(cmd::SelectClipRegion{slot});
      if (function == kDeleteObject) {
        // The freed slot can be handed out again at once: with 0, 1 and 2 taken, deleting 1 makes
        // the next object slot 1. The delete command is added here, so it comes before that
        // object's creation when played.
        out_.release(slot);
        out_.add(cmd::DeleteObject{slot});
      }
      return;
    }
    case kCreatePenIndirect: {
      if (n < 10) return create(OtherSpec{});
      const std::uint16_t style = p.u16(0);
      PenSpec pen;
      // The low four bits hold the line style and the rest is ignored, so 0x0102 gives style 2.
      // Values 7 to 15 have no PenStyle here and become solid.
      pen.style = (style & 15) <= 6 ? static_cast<PenStyle>(style & 15) : PenStyle::kSolid;
      // The width is recorded as a point; its second word, at byte 4, is not used, and the colour
      // follows at 6.
      pen.width = p.i16(2);
      pen.color = p.u32(6);
      return create(pen);
    }
    case kCreateBrushIndirect: {
      if (n < 8) return create(OtherSpec{});
      const std::uint16_t style = p.u16(0);
      BrushSpec brush;
      brush.color = p.u32(2);
      // Any other style, or a hatch number above 5, keeps the kind BrushSpec starts with and only
      // takes the colour.
      if (style == 1) {
        brush.kind = BrushSpec::Kind::kNull;
      } else if (style == 2 && p.u16(6) <= 5) {
        brush.kind = BrushSpec::Kind::kHatch;
        brush.hatch = static_cast<std::uint8_t>(p.u16(6));
      }
      return create(brush);
    }
    case kCreateFontIndirect:
      create_font(p);
      return;
    case kCreatePalette:
      create_palette(p);
      return;
    case kCreateRegion:
      create_region(p);
      return;
    case kCreatePatternBrush:
      // The bitmap is not played, but the object still takes its slot.
      create(OtherSpec{});
      return;
    case kDibCreatePatternBrush:
      pattern_brush(p);
      return;
    case kTextOut:
      text_out(p);
      return;
    case kExtTextOut:
      ext_text_out(p);
      return;
    case kPatBlt:
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib:
    case kSetDibToDev:
      blit(function, p);
      return;
    default:
      // Records we do not play (escapes, palette animation, region painting, ...) are passed
      // over by their size.
      return;
  }
}

// A count, then the points. Unlike single points, these are recorded x before y.
void WmfReader::poly(const RecordBytes& p, cmd::Poly::Kind kind) {
  if (p.size() < 2) return;
  const std::uint32_t count = p.u16(0);
  // The whole list must lie in the record before anything is allocated for it.
  if (count == 0 || !p.has(2, std::size_t{count} * 4)) return;
  std::vector<Point> points(count);
  for (std::uint32_t i = 0; i < count; ++i)
    points[i] = Point{p.i16(2 + 4 * i), p.i16(4 + 4 * i)};
  draw(cmd::Poly{kind, out_.add_points(points)});
}

// The ring count, one size per ring, then the points of all rings in a row, x before y. For rings
// of 3 and 4 points the sizes start at byte 2 and the points at byte 6, so the record needs 6 + 7
// * 4 = 34 bytes.
void WmfReader::poly_polygon(const RecordBytes& p) {
  if (p.size() < 2) return;
  const std::uint32_t rings = p.u16(0);
  if (rings == 0 || !p.has(2, std::size_t{rings} * 2)) return;
  std::vector<std::int32_t> counts(rings);
  std::size_t total = 0;
  for (std::uint32_t i = 0; i < rings; ++i) {
    // Read unsigned, so a ring size is never negative when it reaches the polygon code.
    counts[i] = p.u16(2 + 2 * i);
    total += static_cast<std::size_t>(counts[i]);
  }
  const std::size_t at = 2 + std::size_t{rings} * 2;
  if (!p.has(at, total * 4)) return;
  std::vector<Point> points(total);
  for (std::size_t i = 0; i < total; ++i)
    points[i] = Point{p.i16(at + 4 * i), p.i16(at + 4 * i + 2)};
  const std::uint32_t counts_first = out_.add_counts(counts);
  draw(cmd::PolyPoly{true, counts_first, rings, out_.add_points(points)});
}

void WmfReader::text_out(const RecordBytes& p) {
  if (p.size() < 2) return;
  const std::size_t length = p.u16(0);
  // The string is padded to a whole word: 5 characters take 6 bytes, 4 take 4. The position comes
  // after the padding, so with 5 characters it starts at byte 8.
  const std::size_t padded = (length + 1) & ~std::size_t{1};
  if (!p.has(2, padded + 4)) return;
  cmd::Text text;
  const auto bytes = p.span(2, length);
  text.bytes.assign(bytes.begin(), bytes.end());
  text.at = point_yx(p, 2 + padded);
  out_.add_points(std::array{text.at});
  draw(std::move(text));
}

void WmfReader::ext_text_out(const RecordBytes& p) {
  if (p.size() < 8) return;
  cmd::Text text;
  text.at = point_yx(p, 0);
  const std::size_t length = p.u16(4);
  text.options = p.u16(6);
  std::size_t at = 8;
  // The rectangle is present only when the opaque (2) or clip (4) option is set, so the string
  // starts at byte 16 with it and at byte 8 without.
  if (text.options & 0x0006) {
    if (!p.has(at, 8)) return;
    // The rectangle is recorded left, top, right, bottom.
    text.rect = Box{p.i16(at), p.i16(at + 2), p.i16(at + 4), p.i16(at + 6)};
    at += 8;
  }
  if (!p.has(at, length)) return;
  const auto bytes = p.span(at, length);
  text.bytes.assign(bytes.begin(), bytes.end());
  // With 5 characters at byte 16 the advances start at 22 and need 10 bytes. If the record ends
  // sooner, has_dx stays unset and the font's own advances are used.
  at += (length + 1) & ~std::size_t{1};
  // The advances follow the string when the record holds them, one word per character.
  if (length > 0 && p.has(at, length * 2)) {
    std::vector<std::int32_t> dx(length);
    for (std::size_t i = 0; i < length; ++i)
      dx[i] = p.i16(at + 2 * i);
    // The advances share the program's list of counts with the polygon ring sizes; dx_first is
    // where this text's own begin.
    text.dx_first = out_.add_counts(dx);
    text.has_dx = true;
  }
  out_.add_points(std::array{text.at});
  draw(std::move(text));
}

void WmfReader::create_font(const RecordBytes& p) {
  // Five words and eight single bytes come before the face name, which may be missing altogether.
  if (p.size() < 18) return create(OtherSpec{});
  FontSpec font;
  text::FontRequest& r = font.request;
  r.height = p.i16(0);
  r.width = p.i16(2);
  r.escapement = p.i16(4);
  r.orientation = p.i16(6);
  r.weight = p.i16(8);
  r.italic = p.u8(10);
  r.underline = p.u8(11);
  r.strike_out = p.u8(12);
  r.charset = p.u8(13);
  r.out_precision = p.u8(14);
  r.clip_precision = p.u8(15);
  r.quality = p.u8(16);
  r.pitch_and_family = p.u8(17);
  // The name ends at a zero byte, after 32 bytes or with the record, whichever comes first.
  for (std::size_t i = 18; i < std::min<std::size_t>(p.size(), 18 + 32); ++i) {
    const std::uint8_t c = p.u8(i);
    if (c == 0) break;
    r.face_name.push_back(static_cast<char>(c));
  }
  create(std::move(font));
}

void WmfReader::create_palette(const RecordBytes& p) {
  // Start word, entry count, then four bytes per entry: red, green, blue, flags.
  PaletteSpec palette;
  // When the entries do not fit the record, an empty palette is made so that the slot is still
  // taken.
  if (p.size() >= 4) {
    const std::size_t count = p.u16(2);
    if (p.has(4, count * 4)) {
      palette.entries.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        palette.entries[i] = p.u32(4 + 4 * i) & 0x00FFFFFFu;
    }
  }
  create(std::move(palette));
}

void WmfReader::create_region(const RecordBytes& p) {
  // next-in-chain, type, count (words), size (word), scan count, largest scan (words), then
  // the bounding rectangle left, top, right, bottom.
  RegionSpec region;
  // A region is played as its bounding rectangle alone; the scans that would follow it are not
  // read.
  if (p.size() >= 20) region.bounds = Box{p.i16(12), p.i16(14), p.i16(16), p.i16(18)};
  create(region);
}

void WmfReader::pattern_brush(const RecordBytes& p) {
  // Bitmap patterns are played as a solid brush in the colour of the pattern's first pixel.
  BrushSpec brush;
  // A colour use other than 0 in the second word means palette indices, which are not played; the
  // brush then keeps its default colour. The bitmap itself starts at byte 4.
  if (p.size() > 4 && p.u16(2) == 0) {
    const std::int32_t index = out_.add_bitmap(p.span(4, p.size() - 4));
    if (index >= 0) {
      const raster::Surface& bitmap = out_.program().bitmaps[static_cast<std::size_t>(index)];
      // Decoded pictures are top-down, so this is the top left pixel. It must be read before the
      // pop below destroys the bitmap it refers to.
      brush.color = raster::rgb_from_pixel(bitmap.row(0)[0]);
      // The bitmap just added is the last one, so popping removes exactly it and leaves the
      // indices held by earlier blits valid.
      out_.program().bitmaps.pop_back();
    }
  }
  create(brush);
}

// Each kind of record sets the destination, the source if it has one, and dib_at, the byte where
// its bitmap starts. Zero in dib_at means there is no bitmap and the command is drawn with
// b.bitmap as Blit starts it.
void WmfReader::blit(std::uint16_t function, const RecordBytes& p) {
  cmd::Blit b;
  // Read before the size is known, which does no harm: a short record reads as 0 and is turned
  // away by its own case below.
  b.rop = p.u32(0);
  std::size_t dib_at = 0;
  // Destination x, y, width, height as recorded (y before x, height before width).
  auto dest = [&](std::size_t at) {
    const std::int32_t h = p.i16(at), w = p.i16(at + 2), y = p.i16(at + 4), x = p.i16(at + 6);
    // Height 20, width 30, y 5, x 10 give the box 10, 5, 40, 25. A negative width or height puts
    // right before left or bottom above top, and the box keeps it that way.
    b.dest = Box{x, y, x + w, y + h};
  };
  switch (function) {
    case kPatBlt:
      if (p.size() < 12) return;
      dest(4);
      break;
    case kDibBitBlt:
      // The bitmap form has its DIB at byte 16, so a length of 14 cannot be mistaken for it.
      if (p.size() == 14) {  // no bitmap: rop, a reserved word, then the destination
        dest(6);
        break;
      }
      if (p.size() < 14) return;
      // This record has no source size of its own. The box starts empty at the source corner and
      // takes the destination's size once dest() has run: corner 3, 4 and a destination of 20 by
      // 10 give 3, 4, 23, 14.
      b.source = Box{p.i16(6), p.i16(4), p.i16(6), p.i16(4)};
      dest(8);
      b.source.right += b.dest.right - b.dest.left;
      b.source.bottom += b.dest.bottom - b.dest.top;
      dib_at = 16;
      break;
    case kDibStretchBlt:
      if (p.size() == 20) {
        dest(12);
        break;
      }
      if (p.size() < 20) return;
      // Source height, width, y and x lie at bytes 4, 6, 8 and 10.
      b.source = Box{p.i16(10), p.i16(8), p.i16(10) + p.i16(6), p.i16(8) + p.i16(4)};
      dest(12);
      dib_at = 20;
      break;
    case kStretchDib:
      if (p.size() < 22 || p.u16(4) != 0) return;  // palette-index colour tables not played
      b.source = Box{p.i16(12), p.i16(10), p.i16(12) + p.i16(8), p.i16(10) + p.i16(6)};
      dest(14);
      dib_at = 22;
      break;
    case kSetDibToDev: {
      // Colour use, scan count, first scan, source y, x, height, width, destination y, x (nine
      // words), then the DIB.
      if (p.size() < 18 || p.u16(0) != 0) return;
      const std::int32_t sy = p.i16(6), sx = p.i16(8), h = p.i16(10), w = p.i16(12);
      const std::int32_t y = p.i16(14), x = p.i16(16);
      // This record carries no raster operation, and its first words mean something else, so the
      // value read above is replaced by a plain source copy.
      b.rop = 0x00CC0020u;
      b.source = Box{sx, sy, sx + w, sy + h};
      b.dest = Box{x, y, x + w, y + h};
      dib_at = 18;
      break;
    }
    default:
      return;
  }
  out_.note_box(b.dest);
  if (dib_at != 0) {
    if (!p.has(dib_at, 1)) return;
    const auto dib = p.span(dib_at, p.size() - dib_at);
    // A bitmap that cannot be decoded drops just this record; one that breaks the file's bitmap
    // budget also fails the builder, and read_wmf then gives up.
    b.bitmap = out_.add_bitmap(dib);
    if (b.bitmap < 0) return;
    source_rows_from_top(b.source, dib);
  }
  draw(std::move(b));
}

}  // namespace

// Reads the headers, feeds every record up to the end record to a WmfReader, then settles the
// frame that the picture is shown in.
std::optional<Program> read_wmf(std::span<const std::uint8_t> bytes) {
  RecordBytes file(bytes);
  std::size_t at = 0;
  bool placeable = false;
  Box bounds{};
  // Stands when the file has no placeable header or gives 0 units per inch.
  double units_per_inch = 96;
  // A file under four bytes reads as 0 here, fails this test and is then refused for lacking a
  // header.
  if (file.u32(0) == kPlaceableKey) {
    if (!file.has(0, kPlaceableSize)) return std::nullopt;
    placeable = true;
    bounds = Box{file.i16(6), file.i16(8), file.i16(10), file.i16(12)};
    if (file.u16(14) != 0) units_per_inch = file.u16(14);
    at = kPlaceableSize;
  }
  if (!file.has(at, kHeaderSize)) return std::nullopt;
  const std::uint16_t type = file.u16(at), header_words = file.u16(at + 2);
  const std::uint16_t version = file.u16(at + 4);
  if ((type != 1 && type != 2) || header_words != 9 || (version != 0x0100 && version != 0x0300))
    return std::nullopt;
  // The header's object count fixes the size of the slot table for the whole file.
  ProgramBuilder out(Format::kWmf, file.u16(at + 10));
  WmfReader reader(out);
  at += kHeaderSize;
  bool ended = false;
  while (file.has(at, 6)) {
    // Held in 64 bits so that doubling a large word count cannot wrap round and pass the size
    // check.
    const std::uint64_t words = file.u32(at);
    const std::uint16_t function = file.u16(at + 4);
    // A record shorter than its own head would never move on: the file is damaged.
    if (words < 3 || words * 2 > bytes.size() - at) return std::nullopt;
    // Skipped records count too, so a file of countless tiny unknown records still reaches the
    // limit.
    if (!out.count_record()) return std::nullopt;
    if (function == kEof) {
      ended = true;
      break;
    }
    // At least 6, as words is 3 or more, so taking off the head cannot go below zero.
    const std::size_t size = static_cast<std::size_t>(words * 2);
    reader.record(function, RecordBytes(bytes.subspan(at + 6, size - 6)));
    if (!out.ok()) return std::nullopt;
    at += size;
  }
  // A file cut short after whole records still plays what it holds.
  (void)ended;

  Program& program = out.program();
  program.window_on_frame = true;
  // An inch is 25.4 mm: 96 units per inch give about 3.78 per millimetre, 1440 about 56.7.
  program.pixels_per_mm_x = program.pixels_per_mm_y = units_per_inch / 25.4;
  Box frame = bounds;
  // Without placeable bounds the frame comes from the first window origin and extent, and failing
  // that from the extent of what was drawn. With none of these it stays empty and the file is
  // refused below.
  if (!placeable) {
    if (reader.window_ext_seen) {
      frame =
          Box{reader.window_org.x, reader.window_org.y, reader.window_org.x + reader.window_ext.x,
              reader.window_org.y + reader.window_ext.y};
    } else if (out.has_extent()) {
      const Box e = out.extent();
      // The extent includes its last point while the frame's right and bottom lie one past it, so
      // a single point at 5, 5 still makes a frame of 1 by 1.
      frame = Box{e.left, e.top, e.right + 1, e.bottom + 1};
    }
  }
  // A window may run upwards or leftwards. Origin y 1000 with extent -1000 gives top 1000 and
  // bottom 0, which are swapped here to 0 and 1000.
  program.frame_left = std::min(frame.left, frame.right);
  program.frame_right = std::max(frame.left, frame.right);
  program.frame_top = std::min(frame.top, frame.bottom);
  program.frame_bottom = std::max(frame.top, frame.bottom);
  if (!program.draws || program.frame_right <= program.frame_left ||
      program.frame_bottom <= program.frame_top)
    return std::nullopt;
  return out.take();
}

}  // namespace rastelle::image::metafile
