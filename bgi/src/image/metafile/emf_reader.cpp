// Enhanced metafiles: a header record (the bounds, the frame in hundredths of a millimetre and
// the reference device's size in pixels and millimetres), then records of a 32-bit type and a
// 32-bit size in bytes, a multiple of four. Offsets inside a record count from its start.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "image/metafile/program_builder.h"
#include "image/metafile/readers.h"
#include "image/metafile/record_bytes.h"
#include "image/metafile/text_bytes.h"
#include "platform/raster/geometry.h"

namespace rastelle::image::metafile {
namespace {

// The file's bytes at offset 40 are 20 45 4D 46, read as one little-endian number. read_emf takes
// a file only when this and the leading record type both match.
constexpr std::uint32_t kSignature = 0x464D4520u;  // " EMF"
// The last header fields read_emf uses are the reference device's millimetre sizes at bytes 80 and
// 84, so 88 bytes cover them all.
constexpr std::size_t kMinHeaderSize = 88;

// Record types by the numbers the format gives them. kHeader and kEof are dealt with by the loop
// in read_emf; the others are cases of EmfReader::record, where a type without a case is skipped.
// Names ending in 16 are the variants whose points are pairs of 16-bit coordinates.
enum Type : std::uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kScaleViewportExtEx = 31,
  kScaleWindowExtEx = 32,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kSelectPalette = 48,
  kCreatePalette = 49,
  kExtFloodFill = 53,
  kLineTo = 54,
  kArcTo = 55,
  kSetArcDirection = 57,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kAbortPath = 68,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kSetDiBitsToDevice = 80,
  kStretchDiBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kCreateMonoBrush = 93,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
};

// A rectangle from a corner and a size, saturated into the 32-bit range.
Box box_of(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  // The sums are made in 64 bits, so x = 2147483647 with w = 1 gives a right edge of 2147483647
  // instead of wrapping to a negative one. A negative size is kept as it is: x = 50 with w = -20
  // gives left 50 and right 30, and Player::run reads such a reversed box as mirrored.
  return Box{x, y, raster::saturate32(std::int64_t{x} + w),
             raster::saturate32(std::int64_t{y} + h)};
}

// Turns one record at a time into commands of the program being built. read_emf walks the file and
// hands each record to record(), which either adds a command itself or passes the record to the
// helper for its family. Variable-length data (points, counts, bitmaps) goes into the builder's
// pools, and the command holds only the index it got back. The reader keeps no state between
// records: slots, saved states and failure all live in the builder. A malformed record is usually
// dropped alone, while read_emf asks the builder after each record whether to go on.
class EmfReader {
 public:
  // The builder is held by reference and must outlive the reader; read_emf declares it first for
  // that reason.
  explicit EmfReader(ProgramBuilder& out) : out_(out) {}
  void record(std::uint32_t type, const RecordBytes& r);

 private:
  // Two consecutive 32-bit coordinates, so the caller must have made sure that the record reaches
  // at + 8.
  Point point(const RecordBytes& r, std::size_t at) const {
    return Point{r.i32(at), r.i32(at + 4)};
  }
  // Four consecutive 32-bit values, left, top, right, bottom, so the record must reach at + 16.
  // Unlike box_of, this is for records that store corners, not a corner and a size.
  Box box(const RecordBytes& r, std::size_t at) const {
    return Box{r.i32(at), r.i32(at + 4), r.i32(at + 8), r.i32(at + 12)};
  }
  // Adds a command that puts something on the picture; the true tells the builder so. Commands
  // that only change state go straight to out_.add without it. Using the wrong one matters at the
  // end, where read_emf gives up a program whose draws is not set.
  void draw(Command c) { out_.add(std::move(c), true); }
  // Shared by pens, brushes, fonts and palettes. A record naming a slot the builder does not
  // accept is dropped before anything is recorded. Otherwise the slot is marked as occupied and
  // the creation is added in its place among the commands, so later selections of that slot find
  // the object.
  void create(std::uint32_t slot, ObjectSpec spec) {
    if (!out_.valid_named_slot(slot)) return;
    out_.occupy(slot);
    out_.add(cmd::CreateObject{slot, std::move(spec)});
  }

  // Reads count points at `at`, 32-bit or 16-bit; empty when they do not fit the record.
  std::vector<Point> points(const RecordBytes& r, std::size_t at, std::uint64_t count,
                            bool short_points) const;
  void poly(const RecordBytes& r, cmd::Poly::Kind kind, bool short_points);
  void poly_poly(const RecordBytes& r, bool closed, bool short_points);
  void pen(const RecordBytes& r, bool extended);
  void font(const RecordBytes& r);
  void palette(const RecordBytes& r);
  void pattern_brush(const RecordBytes& r);
  void clip_region(const RecordBytes& r);
  void text(const RecordBytes& r, bool wide);
  void blit(std::uint32_t type, const RecordBytes& r);
  // The packed DIB of a record's separate header and bits; -1 when they do not fit.
  std::int32_t bitmap(const RecordBytes& r, std::size_t fields_at, Box& source);

  // Not owned; the finished program is taken out of it by read_emf.
  ProgramBuilder& out_;
};

// r is the whole record including its type and size, so the record's own fields begin at byte 8.
// Drawing records often hold a bounding rectangle in bytes 8 to 23, which is not used here; their
// parameters then begin at 24. Each case tests the length before it reads at fixed offsets, and a
// record that is too short is skipped without failing the file. A new case must make the same
// test.
void EmfReader::record(std::uint32_t type, const RecordBytes& r) {
  const std::size_t n = r.size();
  using Which = cmd::SetMode::Which;
  switch (type) {
    case kPolyBezier:
      return poly(r, cmd::Poly::Kind::kBezier, false);
    case kPolygon:
      return poly(r, cmd::Poly::Kind::kPolygon, false);
    case kPolyline:
      return poly(r, cmd::Poly::Kind::kPolyline, false);
    case kPolyBezierTo:
      return poly(r, cmd::Poly::Kind::kBezierTo, false);
    case kPolylineTo:
      return poly(r, cmd::Poly::Kind::kPolylineTo, false);
    case kPolyBezier16:
      return poly(r, cmd::Poly::Kind::kBezier, true);
    case kPolygon16:
      return poly(r, cmd::Poly::Kind::kPolygon, true);
    case kPolyline16:
      return poly(r, cmd::Poly::Kind::kPolyline, true);
    case kPolyBezierTo16:
      return poly(r, cmd::Poly::Kind::kBezierTo, true);
    case kPolylineTo16:
      return poly(r, cmd::Poly::Kind::kPolylineTo, true);
    case kPolyPolyline:
      return poly_poly(r, false, false);
    case kPolyPolygon:
      return poly_poly(r, true, false);
    case kPolyPolyline16:
      return poly_poly(r, false, true);
    case kPolyPolygon16:
      return poly_poly(r, true, true);
    case kSetWindowExtEx:
    case kSetViewportExtEx:
      if (n >= 16)
        out_.add(
            cmd::SetExtent{type == kSetWindowExtEx ? cmd::Space::kWindow : cmd::Space::kViewport,
                           r.i32(8), r.i32(12)});
      return;
    case kSetWindowOrgEx:
    case kSetViewportOrgEx:
      if (n >= 16)
        out_.add(
            cmd::SetOrigin{type == kSetWindowOrgEx ? cmd::Space::kWindow : cmd::Space::kViewport,
                           false, r.i32(8), r.i32(12)});
      return;
    case kScaleViewportExtEx:
    case kScaleWindowExtEx:
      if (n >= 24)
        out_.add(cmd::ScaleExtent{
            type == kScaleWindowExtEx ? cmd::Space::kWindow : cmd::Space::kViewport, r.i32(8),
            r.i32(12), r.i32(16), r.i32(20)});
      return;
    case kSetPixelV:
      // The point takes bytes 8 to 15 and the colour 16 to 19, hence a minimum of 20 bytes.
      if (n >= 20) draw(cmd::SetPixel{point(r, 8), r.u32(16)});
      return;
    case kSetMapMode:
      if (n >= 12) out_.add(cmd::SetMapMode{r.i32(8)});
      return;
    case kSetBkMode:
      if (n >= 12) out_.add(cmd::SetMode{Which::kBackground, r.u32(8)});
      return;
    case kSetPolyFillMode:
      if (n >= 12) out_.add(cmd::SetMode{Which::kPolyFill, r.u32(8)});
      return;
    case kSetRop2:
      if (n >= 12) out_.add(cmd::SetMode{Which::kRop2, r.u32(8)});
      return;
    case kSetTextAlign:
      if (n >= 12) out_.add(cmd::SetMode{Which::kTextAlign, r.u32(8)});
      return;
    case kSetArcDirection:
      if (n >= 12) out_.add(cmd::SetMode{Which::kArcDirection, r.u32(8)});
      return;
    case kSetTextColor:
    case kSetBkColor:
      if (n >= 12)
        out_.add(cmd::SetColor{
            type == kSetTextColor ? cmd::SetColor::Which::kText : cmd::SetColor::Which::kBackground,
            r.u32(8)});
      return;
    case kMoveToEx:
      if (n >= 16) out_.add(cmd::MoveTo{point(r, 8)});
      return;
    case kLineTo:
      if (n >= 16) draw(cmd::LineTo{point(r, 8)});
      return;
    case kIntersectClipRect:
    case kExcludeClipRect:
      // Both records hold the same rectangle; the flag is true when it is to be cut out of the
      // clip area instead of intersected with it.
      if (n >= 24) out_.add(cmd::ClipRect{box(r, 8), type == kExcludeClipRect});
      return;
    case kSaveDc:
      out_.save();
      return;
    case kRestoreDc:
      // The number is signed: in this format -1 means the most recently saved state.
      if (n >= 12) out_.restore(r.i32(8));
      return;
    case kSetWorldTransform:
    case kModifyWorldTransform: {
      if (n < 32) return;
      // Begins as a plain replacement of the transform, which is all that kSetWorldTransform
      // needs; the mode read below changes it only for kModifyWorldTransform.
      cmd::Transform t{cmd::Transform::Mode::kSet,
                       r.f32(8),
                       r.f32(12),
                       r.f32(16),
                       r.f32(20),
                       r.f32(24),
                       r.f32(28)};
      // One infinite or NaN coefficient would spoil every coordinate mapped afterwards, so such a
      // record is dropped and the earlier transform stays in force.
      for (double v : {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy})
        if (!std::isfinite(v)) return;
      // The mode follows the six coefficients, so this record needs 36 bytes where the plain one
      // needs 32. Mode 4 means replace, which t already says, and falls through; an unknown mode
      // drops the record.
      if (type == kModifyWorldTransform) {
        if (n < 36) return;
        const std::uint32_t mode = r.u32(32);
        if (mode == 1)
          t.mode = cmd::Transform::Mode::kIdentity;
        else if (mode == 2)
          t.mode = cmd::Transform::Mode::kLeftMultiply;
        else if (mode == 3)
          t.mode = cmd::Transform::Mode::kRightMultiply;
        else if (mode != 4)
          return;
      }
      out_.add(t);
      return;
    }
    case kSelectObject: {
      if (n < 12) return;
      const std::uint32_t slot = r.u32(8);
      // The high bit marks a stock object, which needs no creation record. For example 0x80000005
      // selects stock object 5, the null brush, while 0x00000005 selects whatever the file created
      // in slot 5. Stock numbers above 19 are ignored.
      if (slot & 0x80000000u) {
        if ((slot & 0x7FFFFFFFu) <= 19) out_.add(cmd::SelectStock{slot & 0x7FFFFFFFu});
      } else if (out_.in_range(slot)) {
        out_.add(cmd::SelectObject{slot});
      }
      return;
    }
    case kDeleteObject:
    case kSelectPalette: {
      if (n < 12) return;
      const std::uint32_t slot = r.u32(8);
      if (!out_.in_range(slot)) return;
      // Deleting frees the slot in the builder as well as adding the command, the counterpart of
      // occupy in create(). The builder must follow both while the file is read, and the player
      // needs the command when the program is run.
      if (type == kDeleteObject) {
        out_.release(slot);
        out_.add(cmd::DeleteObject{slot});
      } else {
        out_.add(cmd::SelectPalette{slot});
      }
      return;
    }
    case kCreatePen:
      return pen(r, false);
    case kExtCreatePen:
      return pen(r, true);
    case kCreateBrushIndirect: {
      if (n < 24) return;
      BrushSpec brush;
      const std::uint32_t style = r.u32(12);
      brush.color = r.u32(16);
      // Style 1 is the null brush and style 2 a hatched one, with its pattern number (0 to 5) at
      // byte 20. Other styles, and a hatch number above 5, keep the default kind of BrushSpec
      // together with the colour read above.
      if (style == 1) {
        brush.kind = BrushSpec::Kind::kNull;
      } else if (style == 2 && r.u32(20) <= 5) {
        brush.kind = BrushSpec::Kind::kHatch;
        brush.hatch = static_cast<std::uint8_t>(r.u32(20));
      }
      return create(r.u32(8), brush);
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt:
      return pattern_brush(r);
    case kExtCreateFontIndirectW:
      return font(r);
    case kCreatePalette:
      return palette(r);
    case kRectangle:
    case kEllipse:
      if (n < 24) return;
      draw(
          cmd::Shape{type == kRectangle ? cmd::Shape::Kind::kRectangle : cmd::Shape::Kind::kEllipse,
                     box(r, 8)});
      return;
    case kRoundRect:
      // The box ends at byte 24 and is followed by the corner ellipse's width and height.
      if (n >= 32) draw(cmd::RoundRect{box(r, 8), r.i32(24), r.i32(28)});
      return;
    case kArc:
    case kArcTo:
    case kChord:
    case kPie: {
      // The ellipse's box takes bytes 8 to 23, the start point 24 to 31 and the end point 32 to
      // 39.
      if (n < 40) return;
      const auto kind = type == kArc     ? cmd::ArcShape::Kind::kArc
                        : type == kArcTo ? cmd::ArcShape::Kind::kArcTo
                        : type == kChord ? cmd::ArcShape::Kind::kChord
                                         : cmd::ArcShape::Kind::kPie;
      draw(cmd::ArcShape{kind, box(r, 8), point(r, 24), point(r, 32)});
      return;
    }
    case kExtFloodFill:
      // Mode 0 fills up to a border of the given colour and is the one played; the mode that fills
      // an area of one colour is skipped.
      if (n >= 24 && r.u32(20) == 0) draw(cmd::FloodFill{point(r, 8), r.u32(16)});
      return;
    // The four operations that build or drop a path are added as state, and the three that paint
    // it go through draw(). A file that only builds paths thus adds no drawing command.
    case kBeginPath:
      return out_.add(cmd::Path{cmd::Path::Op::kBegin});
    case kEndPath:
      return out_.add(cmd::Path{cmd::Path::Op::kEnd});
    case kCloseFigure:
      return out_.add(cmd::Path{cmd::Path::Op::kClose});
    case kAbortPath:
      return out_.add(cmd::Path{cmd::Path::Op::kAbort});
    case kFillPath:
      return draw(cmd::Path{cmd::Path::Op::kFill});
    case kStrokePath:
      return draw(cmd::Path{cmd::Path::Op::kStroke});
    case kStrokeAndFillPath:
      return draw(cmd::Path{cmd::Path::Op::kStrokeAndFill});
    case kExtSelectClipRgn:
      return clip_region(r);
    case kExtTextOutA:
      return text(r, false);
    case kExtTextOutW:
      return text(r, true);
    case kBitBlt:
    case kStretchBlt:
    case kSetDiBitsToDevice:
    case kStretchDiBits:
      return blit(type, r);
    default:
      // Comments (and whatever they embed), palettes' later changes, region painting, masked
      // and parallelogram transfers, gradients and the rest are passed over by their size.
      return;
  }
}

std::vector<Point> EmfReader::points(const RecordBytes& r, std::size_t at, std::uint64_t count,
                                     bool short_points) const {
  const std::size_t each = short_points ? 4 : 8;
  // Dividing the record's size bounds count before it is multiplied or used for an allocation. A
  // 60-byte record claiming a million points is turned down here, since 60 / 8 allows at most 7.
  // An empty result therefore stands for both no points and a bad count, and callers drop the
  // record in either case.
  if (count == 0 || count > r.size() / each || !r.has(at, count * each)) return {};
  std::vector<Point> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    // 16-bit coordinates are signed and widened to the 32-bit Point, so everything after this step
    // is the same for both forms.
    out[i] = short_points ? Point{r.i16(at + 4 * i), r.i16(at + 4 * i + 2)}
                          : Point{r.i32(at + 8 * i), r.i32(at + 8 * i + 4)};
  }
  return out;
}

void EmfReader::poly(const RecordBytes& r, cmd::Poly::Kind kind, bool short_points) {
  // Bounds take bytes 8 to 23 and the count 24 to 27, so the points begin at 28.
  if (r.size() < 28) return;
  const std::vector<Point> p = points(r, 28, r.u32(24), short_points);
  if (p.empty()) return;
  // Bezier records need three points per curve (after the first point, when not "to").
  const bool bezier = kind == cmd::Poly::Kind::kBezier || kind == cmd::Poly::Kind::kBezierTo;
  // For kBezier the first point is the start of the curve: 7 points leave 6, which makes two
  // curves, while 6 points leave 5 and the record is dropped. For kBezierTo the current position
  // is the start, so there 6 points make two curves. p is not empty here, so the subtraction
  // cannot wrap.
  const std::size_t curve_points = kind == cmd::Poly::Kind::kBezier ? p.size() - 1 : p.size();
  if (bezier && curve_points % 3 != 0) return;
  draw(cmd::Poly{kind, out_.add_points(p)});
}

void EmfReader::poly_poly(const RecordBytes& r, bool closed, bool short_points) {
  if (r.size() < 32) return;
  // The record holds the number of rings at 24, the total number of points at 28, then one count
  // per ring from 32 and all the points after the counts. With 2 rings the points begin at 40.
  const std::uint64_t rings = r.u32(24), total = r.u32(28);
  // The bound on rings comes before the vector is sized by it, so a false number cannot cause a
  // huge allocation.
  if (rings == 0 || rings > r.size() / 4 || !r.has(32, rings * 4)) return;
  std::vector<std::int32_t> counts(rings);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < rings; ++i) {
    const std::uint32_t c = r.u32(32 + 4 * i);
    if (c > total) return;
    counts[i] = static_cast<std::int32_t>(c);
    sum += c;
  }
  // The counts must share out the points exactly. With a total of 7, counts of 3 and 4 pass, while
  // 3 and 3 drop the record; a larger sum would send the player past the points stored for this
  // command. The sum is kept in 64 bits so that it cannot wrap round to the right total.
  if (sum != total) return;
  const std::vector<Point> p = points(r, 32 + rings * 4, total, short_points);
  if (p.empty()) return;
  // Stored only after the points have been read successfully, so a dropped record leaves no counts
  // behind in the pool.
  const std::uint32_t counts_first = out_.add_counts(counts);
  draw(cmd::PolyPoly{closed, counts_first, static_cast<std::uint32_t>(rings), out_.add_points(p)});
}

void EmfReader::pen(const RecordBytes& r, bool extended) {
  PenSpec pen;
  std::uint32_t style = 0;
  if (extended) {
    if (r.size() < 52) return;
    style = r.u32(28);
    // This width is unsigned in the record and signed in PenSpec; clamping keeps a huge value from
    // turning negative.
    pen.width = static_cast<std::int32_t>(std::min<std::uint32_t>(r.u32(32), INT32_MAX));
    pen.color = r.u32(40);
    if (r.u32(36) == 1) style = 5;  // a pen drawn with the null brush draws nothing
  } else {
    if (r.size() < 28) return;
    style = r.u32(12);
    pen.width = r.i32(16);
    pen.color = r.u32(24);
  }
  // The low four bits hold the line style, and the bits above them hold caps, joins and the pen
  // type. Style 5 is the null pen and 6 the inside-frame one, the last that is known; 7 to 15
  // become solid, which also keeps the cast within the values listed.
  pen.style = (style & 15) <= 6 ? static_cast<PenStyle>(style & 15) : PenStyle::kSolid;
  // Dashes of geometric (wide) pens are drawn solid.
  if (extended && (style & 0x00010000u) && pen.style != PenStyle::kNull &&
      pen.style != PenStyle::kInsideFrame)
    pen.style = PenStyle::kSolid;
  create(r.u32(8), pen);
}

void EmfReader::font(const RecordBytes& r) {
  // The face name is 32 UTF-16 units from byte 40, so it ends at 40 + 64 = 104.
  if (r.size() < 104) return;
  FontSpec font;
  text::FontRequest& q = font.request;
  q.height = r.i32(12);
  q.width = r.i32(16);
  q.escapement = r.i32(20);
  q.orientation = r.i32(24);
  q.weight = r.i32(28);
  q.italic = r.u8(32);
  q.underline = r.u8(33);
  q.strike_out = r.u8(34);
  q.charset = r.u8(35);
  q.out_precision = r.u8(36);
  q.clip_precision = r.u8(37);
  q.quality = r.u8(38);
  q.pitch_and_family = r.u8(39);
  std::u16string face;
  // A name that fills all 32 units has no terminating zero, so the loop's limit ends it as well.
  for (std::size_t i = 0; i < 32; ++i) {
    const char16_t c = r.u16(40 + 2 * i);
    if (c == 0) break;
    face.push_back(c);
  }
  q.face_name = cp1252_from_utf16(face);
  create(r.u32(8), std::move(font));
}

void EmfReader::palette(const RecordBytes& r) {
  if (r.size() < 16) return;
  PaletteSpec palette;
  // The count is a 16-bit field after the 16-bit version number, and the entries follow at 16,
  // four bytes each.
  const std::size_t count = r.u16(14);
  if (!r.has(16, count * 4)) return;
  palette.entries.resize(count);
  // An entry is red, green, blue and a flags byte. The mask drops the flags: bytes 10 20 30 04
  // (hexadecimal) read as 0x04302010 and are kept as 0x00302010.
  for (std::size_t i = 0; i < count; ++i)
    palette.entries[i] = r.u32(16 + 4 * i) & 0x00FFFFFFu;
  create(r.u32(8), std::move(palette));
}

void EmfReader::pattern_brush(const RecordBytes& r) {
  // Bitmap patterns are played as a solid brush in the colour of the pattern's first pixel.
  if (r.size() < 32) return;
  // When the pattern cannot be read but the builder is still sound, the slot is created with this
  // default brush, so that later selections of it still have an object.
  BrushSpec brush;
  Box source{};
  // The source box is needed only to call bitmap(); a pattern has no source rectangle.
  const std::int32_t index = bitmap(r, 16, source);
  if (index >= 0) {
    // The bitmap was added just to decode it, so it is the last in the pool. Once its first pixel
    // has been read it is removed again, which must happen before another bitmap is added, or the
    // wrong one would go and later indices would shift.
    brush.color = raster::rgb_from_pixel(out_.program().bitmaps[std::size_t(index)].row(0)[0]);
    out_.program().bitmaps.pop_back();
  } else if (!out_.ok()) {
    return;
  }
  create(r.u32(8), brush);
}

void EmfReader::clip_region(const RecordBytes& r) {
  if (r.size() < 16) return;
  // Two ways of combining are played: 1 intersects with the present clip area and 5 replaces it. A
  // replacement with no region data removes the clipping altogether.
  const std::uint32_t bytes = r.u32(8), mode = r.u32(12);
  constexpr std::uint32_t kAnd = 1, kCopy = 5;
  if (bytes == 0) {
    if (mode == kCopy) out_.add(cmd::ResetClip{});
    return;
  }
  // The region is played as its bounding rectangle (device units of the reference device).
  if (bytes < 32 || !r.has(16, bytes) || (mode != kAnd && mode != kCopy)) return;
  // The region data begins at 16 with a 32-byte header whose last 16 bytes are the bounding
  // rectangle, hence offset 32 and the minimum of 32 bytes tested above.
  out_.add(cmd::DeviceClip{mode == kAnd, box(r, 32)});
}

void EmfReader::text(const RecordBytes& r, bool wide) {
  if (r.size() < 76) return;
  cmd::Text t;
  t.x_scale = r.f32(28);
  t.y_scale = r.f32(32);
  t.at = point(r, 36);
  const std::uint64_t chars = r.u32(44);
  const std::uint64_t string_at = r.u32(48);
  t.options = r.u32(52);
  t.rect = box(r, 56);
  const std::uint64_t dx_at = r.u32(72);
  const std::uint64_t unit = wide ? 2 : 1;
  // chars is compared with the record's size first, because it sizes the string below. In the wide
  // form each character takes two bytes, and the product is made in 64 bits.
  if (chars > r.size() || !r.has(string_at, chars * unit)) return;
  if (wide) {
    std::u16string s(chars, u'\0');
    for (std::size_t i = 0; i < chars; ++i)
      s[i] = r.u16(string_at + 2 * i);
    t.bytes = cp1252_from_utf16(s);
  } else {
    const auto b = r.span(string_at, chars);
    t.bytes.assign(b.begin(), b.end());
  }
  // Advances: one per character (two per character with ETO_PDY, 0x2000: x then y).
  const std::uint64_t per_char = (t.options & 0x2000u) ? 2 : 1;
  // The advances are used only if the converted text still has one byte per character; otherwise
  // they would belong to the wrong characters. Without them the text is drawn all the same, with
  // has_dx left unset.
  if (chars > 0 && dx_at != 0 && r.has(dx_at, chars * per_char * 4) && t.bytes.size() == chars) {
    // Only the horizontal advance is kept. With x and y pairs the step is 8 bytes, so character 3
    // is read at dx_at + 24; without them it is read at dx_at + 12.
    std::vector<std::int32_t> dx(chars);
    for (std::size_t i = 0; i < chars; ++i)
      dx[i] = r.i32(dx_at + 4 * per_char * i);
    // Advances share the integer pool that poly_poly uses for its ring counts; the command keeps
    // the index of the first.
    t.dx_first = out_.add_counts(dx);
    t.has_dx = true;
  }
  draw(std::move(t));
}

std::int32_t EmfReader::bitmap(const RecordBytes& r, std::size_t fields_at, Box& source) {
  // Four consecutive fields: offset and size of the bitmap header, then offset and size of its
  // bits. fields_at is where the first of them lies in the record at hand.
  const std::uint64_t bmi_at = r.u32(fields_at), bmi_size = r.u32(fields_at + 4);
  const std::uint64_t bits_at = r.u32(fields_at + 8), bits_size = r.u32(fields_at + 12);
  if (bmi_size == 0 || !r.has(bmi_at, bmi_size) || !r.has(bits_at, bits_size)) return -1;
  // The record may keep header and bits apart, whereas add_bitmap takes one run of bytes, so the
  // two are joined with the bits directly after the header and its colour table.
  std::vector<std::uint8_t> packed;
  packed.reserve(bmi_size + bits_size);
  const auto bmi = r.span(bmi_at, bmi_size), bits = r.span(bits_at, bits_size);
  packed.insert(packed.end(), bmi.begin(), bmi.end());
  packed.insert(packed.end(), bits.begin(), bits.end());
  const std::int32_t index = out_.add_bitmap(packed);
  // Runs only for a bitmap the builder accepted, and needs the packed header along with the box,
  // so it has to come before packed goes out of scope.
  if (index >= 0) source_rows_from_top(source, packed);
  return index;
}

void EmfReader::blit(std::uint32_t type, const RecordBytes& r) {
  cmd::Blit b;
  // Zero stands for no bitmap. It cannot be a real position, since each record begins with its
  // type there.
  std::size_t fields_at = 0;
  switch (type) {
    case kBitBlt:
    case kStretchBlt: {
      if (r.size() < (type == kBitBlt ? 100u : 108u)) return;
      const std::int32_t x = r.i32(24), y = r.i32(28), w = r.i32(32), h = r.i32(36);
      b.dest = box_of(x, y, w, h);
      b.rop = r.u32(40);
      const std::int32_t sx = r.i32(44), sy = r.i32(48);
      // kBitBlt does not scale and has no source size, so the destination's is used; kStretchBlt
      // adds its own at 100 and 104, which is why it must be 8 bytes longer.
      const std::int32_t sw = type == kBitBlt ? w : r.i32(100);
      const std::int32_t sh = type == kBitBlt ? h : r.i32(104);
      b.source = box_of(sx, sy, sw, sh);
      // No bitmap header: an operation on the destination and the brush alone.
      if (r.u32(88) != 0) fields_at = 84;
      break;
    }
    case kSetDiBitsToDevice: {
      if (r.size() < 76) return;
      const std::int32_t x = r.i32(24), y = r.i32(28), sx = r.i32(32), sy = r.i32(36);
      const std::int32_t w = r.i32(40), h = r.i32(44);
      b.dest = box_of(x, y, w, h);
      b.source = box_of(sx, sy, w, h);
      // This record has no raster operation of its own, so the code for a plain copy is filled in.
      b.rop = 0x00CC0020u;
      fields_at = 48;
      break;
    }
    case kStretchDiBits: {
      if (r.size() < 80) return;
      if (r.u32(64) != 0) return;  // palette-index colour tables are not played
      const std::int32_t x = r.i32(24), y = r.i32(28), sx = r.i32(32), sy = r.i32(36);
      const std::int32_t sw = r.i32(40), sh = r.i32(44);
      // The destination's size lies at the end of this record, at 72 and 76, apart from its
      // position at 24 and 28.
      b.dest = box_of(x, y, r.i32(72), r.i32(76));
      b.source = box_of(sx, sy, sw, sh);
      b.rop = r.u32(68);
      fields_at = 48;
      break;
    }
    default:
      return;
  }
  if (fields_at != 0) {
    b.bitmap = bitmap(r, fields_at, b.source);
    // A bitmap that cannot be read drops the record. Drawing it with a negative index would make
    // Player::run treat it as an operation on the destination alone.
    if (b.bitmap < 0) return;
  }
  draw(std::move(b));
}

// The reference device's pixels per hundredth of a millimetre along one axis: its size in
// pixels over its size in millimetres, or 96 pixels per inch when the header gives no sizes.
double pixels_per_hundredth_mm(std::int32_t pixels, std::int32_t millimetres) {
  // The fallback is 96 / 2540, about 0.0378. A device of 1920 pixels over 508 millimetres gives
  // the same: 1920 / 50800.
  if (pixels <= 0 || millimetres <= 0) return 96.0 / 2540.0;
  return static_cast<double>(pixels) / (static_cast<double>(millimetres) * 100.0);
}

}  // namespace

// Gives nothing for a file that is not an enhanced metafile, whose records do not chain properly,
// or that draws nothing or has an empty frame. Otherwise the program holds the commands, and the
// frame in reference device pixels.
std::optional<Program> read_emf(std::span<const std::uint8_t> bytes) {
  const RecordBytes file(bytes);
  if (file.u32(0) != kHeader || file.u32(40) != kSignature) return std::nullopt;
  const std::uint64_t header_size = file.u32(4);
  // The first record starts where the header says it ends, so longer headers are stepped over
  // whole.
  if (header_size < kMinHeaderSize || header_size % 4 != 0 || header_size > bytes.size())
    return std::nullopt;
  const Box bounds{file.i32(8), file.i32(12), file.i32(16), file.i32(20)};
  const Box frame{file.i32(24), file.i32(28), file.i32(32), file.i32(36)};
  // The number of object slots the file says it uses, given to the builder to judge slot numbers
  // by.
  const std::uint32_t handles = file.u16(56);
  const double kx = pixels_per_hundredth_mm(file.i32(72), file.i32(80));
  const double ky = pixels_per_hundredth_mm(file.i32(76), file.i32(84));

  ProgramBuilder out(Format::kEmf, handles);
  EmfReader reader(out);
  std::size_t at = static_cast<std::size_t>(header_size);
  // A file that ends without an end record is accepted if what came before it was whole. The
  // minimum size of 8 checked below makes sure that each turn moves forward.
  while (file.has(at, 8)) {
    const std::uint32_t type = file.u32(at);
    const std::uint64_t size = file.u32(at + 4);
    // A size below the record's head, not a multiple of four, or past the end: damaged.
    if (size < 8 || size % 4 != 0 || size > bytes.size() - at) return std::nullopt;
    // Counted before the record is looked at, so skipped types count towards the builder's limit
    // too.
    if (!out.count_record()) return std::nullopt;
    if (type == kEof) break;
    if (type == kHeader) return std::nullopt;  // a second header: not one picture
    reader.record(type, RecordBytes(bytes.subspan(at, static_cast<std::size_t>(size))));
    if (!out.ok()) return std::nullopt;
    at += static_cast<std::size_t>(size);
  }

  // A reference into the builder, so the scale and frame must be set before take() hands the
  // program over.
  Program& program = out.program();
  program.pixels_per_mm_x = kx * 100;
  program.pixels_per_mm_y = ky * 100;
  // The frame (inclusive, hundredths of a millimetre) in reference pixels; the bounds
  // (inclusive, pixels) when the frame is empty.
  if (frame.right >= frame.left && frame.bottom >= frame.top &&
      (frame.right > frame.left || frame.bottom > frame.top)) {
    // The 1 added to the right and bottom turns inclusive edges into exclusive ones. At 96 pixels
    // per inch a frame from 0 to 2540 runs from 0 to 97.
    program.frame_left = frame.left * kx;
    program.frame_top = frame.top * ky;
    program.frame_right = frame.right * kx + 1;
    program.frame_bottom = frame.bottom * ky + 1;
  } else {
    program.frame_left = bounds.left;
    program.frame_top = bounds.top;
    // Widened first, because adding 1 to the largest 32-bit value would overflow.
    program.frame_right = std::int64_t{bounds.right} + 1;
    program.frame_bottom = std::int64_t{bounds.bottom} + 1;
  }
  // The bounds are used without a test of their order, so reversed ones are caught here.
  if (!program.draws || !(program.frame_right > program.frame_left) ||
      !(program.frame_bottom > program.frame_top))
    return std::nullopt;
  return out.take();
}

}  // namespace rastelle::image::metafile
