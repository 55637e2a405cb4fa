/*
 * Plays a checked list of drawing commands onto a raster page, in the order recorded. The
 * constructor works out the clip and the map onto the target, then play() hands each command to
 * its run overload. Some overloads only change state_, the object slots or the saved states; the
 * drawing ones map logical points with map() and either paint at once or, while a path is open,
 * collect figures in path_ for a later fill or stroke. Pen, brush and raster mode reach dc_ only
 * in prepare(), just before painting, whereas clip changes go there at once through apply_clip().
 */
#include "image/metafile/player.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "image/metafile/metafile.h"
#include "platform/raster/draw.h"

namespace rastelle::image::metafile {
namespace {

// Stock objects by number: the brushes 0-5, the pens 6-8, the DC pen and brush 18-19.
const BrushSpec kStockBrushes[6] = {
    {BrushSpec::Kind::kSolid, 0xFFFFFF, 0}, {BrushSpec::Kind::kSolid, 0xC0C0C0, 0},
    {BrushSpec::Kind::kSolid, 0x808080, 0}, {BrushSpec::Kind::kSolid, 0x404040, 0},
    {BrushSpec::Kind::kSolid, 0x000000, 0}, {BrushSpec::Kind::kNull, 0, 0}};
// Indexed by stock number minus 6. Width 0 becomes one pixel through the lower bound in prepare().
const PenSpec kStockPens[3] = {
    {PenStyle::kSolid, 0, 0xFFFFFF}, {PenStyle::kSolid, 0, 0x000000}, {PenStyle::kNull, 0, 0}};

// Upper bound for the scaled pen width in prepare(), so that a huge recorded width or scale still
// gives a usable integer.
constexpr std::int32_t kMaxPenWidth = 1 << 20;
// Points that one curve command or one path may flatten into, whatever the file asks.
constexpr std::size_t kMaxFlattenedPoints = std::size_t{1} << 20;
// Limits the sum over the figures of one path; figure() drops a whole figure that would pass it.
constexpr std::size_t kMaxPathPoints = std::size_t{1} << 22;

// A count of steps for a length: its ceiling within lo..hi, lo for a length that is not a
// number.
int steps_for(double length, int lo, int hi) {
  // The negated test also catches NaN, for which any comparison is false. A length of 7.2 within
  // 1..256 gives 8 steps.
  if (!(length >= lo)) return lo;
  if (length >= hi) return hi;
  return static_cast<int>(std::ceil(length));
}

// Dashes of one-pixel pens, in the raster layer's lengths (a dash of L covers L + 1 pixels, a
// gap of G leaves G - 1): 18 on 6 off, 3 on 3 off, and their mixtures.
raster::DashPattern dash_for(PenStyle style) {
  raster::DashPattern p;
  auto set = [&](std::initializer_list<std::uint32_t> entries) {
    p.count = static_cast<std::uint32_t>(entries.size());
    std::copy(entries.begin(), entries.end(), p.entries.begin());
  };
  switch (style) {
    case PenStyle::kDash:
      set({17, 7});
      break;
    case PenStyle::kDot:
      set({2, 4});
      break;
    // By the same lengths this is 9 on, 6 off, 3 on, 6 off: a period of 24 pixels, as for kDash.
    case PenStyle::kDashDot:
      set({8, 7, 2, 7});
      break;
    case PenStyle::kDashDotDot:
      set({8, 4, 2, 4, 2, 4});
      break;
    // Solid, and any style without a pattern of its own: a dash with a gap of 0. prepare() also
    // asks for this one when the pen is wider than a pixel.
    default:
      set({16, 0});
      break;
  }
  return p;
}

}  // namespace

Player::Player(const Program& program, raster::DeviceContext& page, Target target)
    : program_(program), dc_(page) {
  // Clips are kept in device coordinates, so the page's origin is added here. The sums are made in
  // 64 bits and saturated afterwards, because a target edge may lie outside the 32-bit range.
  const std::int64_t left = target.left + page.origin.x, top = target.top + page.origin.y;
  const raster::Rect device_target{raster::saturate32(left), raster::saturate32(top),
                                   raster::saturate32(left + target.width),
                                   raster::saturate32(top + target.height)};
  base_clip_ = raster::intersect(page.drawable(), device_target);
  // The origin is left out on purpose: mapped points are logical coordinates of the page, and the
  // clip commands add dc_.origin themselves.
  to_target_ =
      frame_to_target(program, static_cast<double>(target.left), static_cast<double>(target.top),
                      static_cast<double>(target.width), static_cast<double>(target.height));
  state_.mapping = MappingState::initial(program);
  objects_.assign(program.object_slots, nullptr);
  // Needs base_clip_ set above. It confines drawing to the target even if the picture never sets a
  // clip.
  apply_clip();
}

void Player::play() {
  // Without a surface or a visible part of the target no command could leave a mark, so none is
  // run.
  if (dc_.surface == nullptr || base_clip_.empty()) return;
  try {
    for (const Command& command : program_.commands)
      std::visit([this](const auto& c) { run(c); }, command);
  } catch (const std::bad_alloc&) {
    // The rest of the picture is not drawn when memory is short.
  }
}

// ---- State ------------------------------------------------------------------------------

raster::Pixel Player::colour(std::uint32_t reference) const {
  std::uint32_t rgb = reference & 0x00FFFFFFu;
  // A high byte of 1 makes the low 16 bits an index: 0x01000002 is entry 2. With no palette
  // selected, or an index past its end, the colour is black. Other high bytes are ignored and the
  // low 24 bits taken as they are.
  if ((reference >> 24) == 1) {  // an entry of the selected palette
    const std::uint32_t index = reference & 0xFFFFu;
    rgb = state_.palette != nullptr && index < state_.palette->entries.size()
              ? state_.palette->entries[index]
              : 0;
  }
  return raster::pixel_from_rgb(rgb);
}

// Must follow each change of state_.clip, since dc_ holds its own copy. An unset clip means the
// whole target, which differs from a clip that is set but empty.
void Player::apply_clip() {
  dc_.has_clip = true;
  dc_.clip = state_.clip ? *state_.clip : base_clip_;
}

// Loads the pen, brush, colours and raster mode of state_ into dc_, and clears the flags in
// strokes for parts that a null pen or brush leaves out. False means there is nothing to paint,
// and the caller must then skip its raster call.
bool Player::prepare(Strokes& strokes) {
  static const PenSpec kDefaultPen{PenStyle::kSolid, 0, 0};
  static const BrushSpec kDefaultBrush{BrushSpec::Kind::kSolid, 0xFFFFFF, 0};
  const PenSpec& pen = state_.pen ? *state_.pen : kDefaultPen;
  const BrushSpec& brush = state_.brush ? *state_.brush : kDefaultBrush;
  if (pen.style == PenStyle::kNull) strokes.outline = false;
  if (brush.kind == BrushSpec::Kind::kNull) strokes.inside = false;

  raster::Pixel pen_colour = colour(pen.color), brush_colour = colour(brush.color);
  raster::LineRop rop = raster::LineRop::kCopy;
  auto all = [&](raster::Pixel p) { pen_colour = brush_colour = p; };
  // The raster layer is used with copy and XOR only, so the other modes are reached by changing
  // the colours first. An inverted pen of 0xFF0000, for instance, is copied as 0x00FFFF.
  switch (state_.rop2) {
    case 1:
      all(0);
      break;  // black
    case 4:
      pen_colour ^= 0xFFFFFF, brush_colour ^= 0xFFFFFF;
      break;  // inverted pen
    case 6:
      // XOR with all ones flips each colour bit of the page, whatever the pen or brush was.
      all(0xFFFFFF), rop = raster::LineRop::kXor;
      break;  // invert the page
    case 7:
      rop = raster::LineRop::kXor;
      break;  // pen XOR page
    case 10:  // NOT (pen XOR page)
      // NOT (P XOR D) equals (NOT P) XOR D, so inverting the colours beforehand is enough.
      pen_colour ^= 0xFFFFFF, brush_colour ^= 0xFFFFFF, rop = raster::LineRop::kXor;
      break;
    case 11:
      return false;  // leaves the page
    case 16:
      all(0xFFFFFF);
      break;  // white
    default:
      break;  // copy, and the modes the raster layer lacks drawn as copy
  }

  const Affine m = map();
  // The length of a logical x unit after mapping, also right under rotation. Only the x direction
  // sets the pen's width, even if y is scaled differently.
  const double scale = std::hypot(m.a, m.b);
  const double width = std::fabs(static_cast<double>(pen.width)) * scale;
  // A pen of 3 units at scale 0.5 is 1.5 pixels wide and rounds to 2. Thin, zero or NaN widths
  // become 1, so a visible pen does not vanish when the picture is shrunk.
  dc_.pen.width = steps_for(std::floor(width + 0.5), 1, kMaxPenWidth);
  dc_.pen.color = pen_colour;
  dc_.pen.dash = dc_.pen.width <= 1 ? dash_for(pen.style) : dash_for(PenStyle::kSolid);
  if (brush.kind == BrushSpec::Kind::kHatch) {
    dc_.brush = raster::Brush::hatched(static_cast<raster::Hatch>(brush.hatch), brush_colour);
  } else {
    dc_.brush = raster::Brush::solid(brush_colour);
  }
  dc_.background_color = colour(state_.background_color);
  dc_.rop = rop;
  strokes.transparent_gaps = !state_.opaque_background;
  return strokes.outline || strokes.inside;
}

void Player::run(const cmd::CreateObject& c) {
  // The slot points at the spec inside the command list, not at a copy, so that list must stay in
  // place while the player runs. A used slot is simply overwritten.
  if (c.slot < objects_.size()) objects_[c.slot] = &c.spec;
}

// An empty or unknown slot leaves the selection alone. A region acts as the new clip, and a
// palette is not taken here but by SelectPalette.
void Player::run(const cmd::SelectObject& c) {
  if (c.slot >= objects_.size() || objects_[c.slot] == nullptr) return;
  const ObjectSpec& spec = *objects_[c.slot];
  if (const auto* pen = std::get_if<PenSpec>(&spec)) state_.pen = pen;
  if (const auto* brush = std::get_if<BrushSpec>(&spec)) state_.brush = brush;
  if (const auto* font = std::get_if<FontSpec>(&spec)) state_.font = font;
  if (std::holds_alternative<RegionSpec>(spec)) run(cmd::SelectClipRegion{c.slot});
}

void Player::run(const cmd::SelectStock& c) {
  if (c.id <= 5) state_.brush = &kStockBrushes[c.id];
  if (c.id >= 6 && c.id <= 8) state_.pen = &kStockPens[c.id - 6];
  // Stock fonts are not told apart: a null font stands for them all. Number 15 lies in their range
  // but is the palette.
  if (c.id >= 10 && c.id <= 17 && c.id != 15) state_.font = nullptr;
  if (c.id == 15) state_.palette = nullptr;
  if (c.id == 18) state_.brush = &kStockBrushes[0];
  if (c.id == 19) state_.pen = &kStockPens[1];
}

void Player::run(const cmd::DeleteObject& c) {
  // Selected objects stay in use: the state holds its own reference to them.
  if (c.slot < objects_.size()) objects_[c.slot] = nullptr;
}

void Player::run(const cmd::SelectPalette& c) {
  if (c.slot >= objects_.size() || objects_[c.slot] == nullptr) return;
  if (const auto* palette = std::get_if<PaletteSpec>(objects_[c.slot])) state_.palette = palette;
}

void Player::run(const cmd::SelectClipRegion& c) {
  if (c.slot >= objects_.size() || objects_[c.slot] == nullptr) return;
  const auto* region = std::get_if<RegionSpec>(objects_[c.slot]);
  if (region == nullptr) return;
  // The region counts by its bounds only, mapped with the transform in force now; later mapping
  // changes do not move the clip.
  const raster::Rect r = map_box(map(), region->bounds);
  const raster::Rect device{raster::saturate32(std::int64_t{r.left} + dc_.origin.x),
                            raster::saturate32(std::int64_t{r.top} + dc_.origin.y),
                            raster::saturate32(std::int64_t{r.right} + dc_.origin.x),
                            raster::saturate32(std::int64_t{r.bottom} + dc_.origin.y)};
  // Starts from base_clip_, not the present clip, so the region replaces an earlier clip yet
  // cannot reach outside the target.
  state_.clip = raster::intersect(base_clip_, device);
  apply_clip();
}

void Player::run(const cmd::SaveState&) {
  // Copies the whole state, including mapping, current position, clip and selected objects. The
  // object slots and an open path are not part of it.
  saved_.push_back(state_);
}

void Player::run(const cmd::RestoreState& c) {
  std::size_t keep = 0;
  // Negative numbers count back from the newest, positive ones from the oldest, starting at 1.
  // With three states saved, -1 gives keep = 2 and restores the third; 2 gives keep = 1 and
  // restores the second. Zero or a number beyond the stack changes nothing.
  if (c.which < 0) {
    // Negating in unsigned arithmetic after widening is defined for the lowest 32-bit value too.
    const std::size_t back = std::size_t{0} - static_cast<std::size_t>(std::int64_t{c.which});
    if (back > saved_.size()) return;
    keep = saved_.size() - back;
  } else {
    if (c.which == 0 || static_cast<std::size_t>(c.which) > saved_.size()) return;
    keep = static_cast<std::size_t>(c.which) - 1;
  }
  state_ = saved_[keep];
  // Drops the restored state and those saved after it, so each can be restored once. The copy
  // above has to come first.
  saved_.resize(keep);
  // dc_ still holds the old clip; pen and brush need no such step, as prepare() loads them before
  // painting.
  apply_clip();
}

void Player::run(const cmd::SetColor& c) {
  if (c.which == cmd::SetColor::Which::kText)
    state_.text_color = c.color;
  else
    state_.background_color = c.color;
}

void Player::run(const cmd::SetMode& c) {
  using Which = cmd::SetMode::Which;
  // A value outside a mode's range keeps the earlier setting. Text alignment is stored unchecked.
  switch (c.which) {
    case Which::kBackground:
      if (c.value == 1 || c.value == 2) state_.opaque_background = c.value == 2;
      break;
    case Which::kRop2:
      if (c.value >= 1 && c.value <= 16) state_.rop2 = c.value;
      break;
    case Which::kPolyFill:
      if (c.value == 1 || c.value == 2)
        state_.fill_rule = c.value == 2 ? FillRule::kWinding : FillRule::kAlternate;
      break;
    case Which::kTextAlign:
      state_.text_align = c.value;
      break;
    case Which::kArcDirection:
      if (c.value == 1 || c.value == 2) state_.clockwise_arcs = c.value == 2;
      break;
  }
}

// ---- Clipping ---------------------------------------------------------------------------

void Player::run(const cmd::ClipRect& c) {
  const raster::Rect r = map_box(map(), c.box);
  const raster::Rect device{raster::saturate32(std::int64_t{r.left} + dc_.origin.x),
                            raster::saturate32(std::int64_t{r.top} + dc_.origin.y),
                            raster::saturate32(std::int64_t{r.right} + dc_.origin.x),
                            raster::saturate32(std::int64_t{r.bottom} + dc_.origin.y)};
  const raster::Rect present = state_.clip ? *state_.clip : base_clip_;
  if (!c.exclude) {
    // Intersecting with the present clip means this command can only shrink it. The result may be
    // empty, and then nothing is drawn until the clip is widened again.
    state_.clip = raster::intersect(present, device);
  } else {
    // The clip stays one rectangle: taking out a box that spans it whole in one direction
    // cuts it down; a box inside it (which would leave a hole) leaves the clip as it is.
    raster::Rect r = present;
    const raster::Rect cut = raster::intersect(present, device);
    if (cut.empty()) return;
    // With a clip of 0..100 by 0..50, taking out 0..30 by 0..50 moves the left edge to 30. A
    // full-height band in the middle, or a cut at one corner, would not leave a rectangle and
    // changes nothing.
    if (cut.top == r.top && cut.bottom == r.bottom) {
      if (cut.left == r.left)
        r.left = cut.right;
      else if (cut.right == r.right)
        r.right = cut.left;
    } else if (cut.left == r.left && cut.right == r.right) {
      if (cut.top == r.top)
        r.top = cut.bottom;
      else if (cut.bottom == r.bottom)
        r.bottom = cut.top;
    }
    // An empty result is stored as an empty clip. Resetting the clip instead would open the whole
    // target again.
    state_.clip = r.empty() ? raster::Rect{} : r;
  }
  apply_clip();
}

void Player::run(const cmd::DeviceClip& c) {
  // The box is already in reference device units, so the world transform and mapping mode are
  // passed over. Two corners are enough because to_target_ has no rotation or shear; min and max
  // put them in order.
  const Affine::Vec a = to_target_.apply(c.box.left, c.box.top);
  const Affine::Vec b = to_target_.apply(c.box.right, c.box.bottom);
  const raster::Rect device{
      raster::saturate32(std::int64_t{to_pixel(std::min(a.x, b.x))} + dc_.origin.x),
      raster::saturate32(std::int64_t{to_pixel(std::min(a.y, b.y))} + dc_.origin.y),
      raster::saturate32(std::int64_t{to_pixel(std::max(a.x, b.x))} + dc_.origin.x),
      raster::saturate32(std::int64_t{to_pixel(std::max(a.y, b.y))} + dc_.origin.y)};
  // Without a clip of its own, or when not intersecting, the new clip is cut from the whole
  // target.
  const raster::Rect from = c.intersect && state_.clip ? *state_.clip : base_clip_;
  state_.clip = raster::intersect(from, device);
  apply_clip();
}

void Player::run(const cmd::ResetClip&) {
  // Goes back to the target rectangle, not to the whole page.
  state_.clip.reset();
  apply_clip();
}

// ---- Geometry ---------------------------------------------------------------------------

std::vector<Point> Player::map_points(const Affine& m, PointRange range) const {
  // The range must lie within program_.points. Order and count are kept, so ring sizes still fit
  // the result.
  std::vector<Point> out(range.count);
  for (std::uint32_t i = 0; i < range.count; ++i) {
    const Point p = program_.points[range.first + i];
    out[i] = round_point(m.apply(p.x, p.y));
  }
  return out;
}

raster::Rect Player::map_box(const Affine& m, const Box& box) const {
  // A box without width or height in logical units gives an empty rectangle. That is different
  // from one that only shrinks to nothing when mapped, which is widened below.
  if (box.left == box.right || box.top == box.bottom) return raster::Rect{};
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool first = true;
  // Under rotation or shear any corner can be the outermost, so all four are mapped and their
  // bounds taken.
  for (const auto& [x, y] : {std::pair{box.left, box.top}, std::pair{box.right, box.top},
                             std::pair{box.left, box.bottom}, std::pair{box.right, box.bottom}}) {
    const Affine::Vec v = m.apply(x, y);
    x0 = first ? v.x : std::min(x0, v.x), x1 = first ? v.x : std::max(x1, v.x);
    y0 = first ? v.y : std::min(y0, v.y), y1 = first ? v.y : std::max(y1, v.y);
    first = false;
  }
  // Edges at 10.2 and 10.4 both round to 10 and become 10..11. At INT32_MAX the edge stays, since
  // adding one would overflow.
  raster::Rect r{to_pixel(x0), to_pixel(y0), to_pixel(x1), to_pixel(y1)};
  // A box that maps to less than a pixel still covers one.
  if (r.right == r.left && r.right < INT32_MAX) ++r.right;
  if (r.bottom == r.top && r.bottom < INT32_MAX) ++r.bottom;
  return r;
}

Player::DeviceEllipse Player::ellipse_in(const raster::Rect& box) {
  // The right and bottom edges are excluded, so this is the distance from first to last pixel. A
  // box from 10 to 21 gives w = 10, centre 15 and radius 5, reaching pixels 10 to 20.
  const std::int64_t w = box.width() - 1, h = box.height() - 1;
  return DeviceEllipse{
      Point{raster::saturate32(box.left + w / 2), raster::saturate32(box.top + h / 2)},
      static_cast<std::int32_t>(w / 2), static_cast<std::int32_t>(h / 2)};
}

void Player::flatten_beziers(const Affine& m, Point from, const Point* control, std::size_t count,
                             std::vector<Point>& out) {
  Affine::Vec p0 = m.apply(from.x, from.y);
  // Each curve takes three control points and starts where the last one ended; a remainder of one
  // or two points is ignored.
  const std::size_t curves = count / 3;
  // Shares the point limit among the curves: 100000 curves get at most 10 steps each, and up to
  // 4096 curves get the full 256.
  const int most = static_cast<int>(
      std::clamp<std::size_t>(kMaxFlattenedPoints / std::max<std::size_t>(curves, 1), 1, 256));
  for (std::size_t i = 0; i + 3 <= count; i += 3) {
    const Affine::Vec p1 = m.apply(control[i].x, control[i].y);
    const Affine::Vec p2 = m.apply(control[i + 1].x, control[i + 1].y);
    const Affine::Vec p3 = m.apply(control[i + 2].x, control[i + 2].y);
    // Steps by the length of the control polygon: about one per four pixels, at most 256.
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) +
                          std::hypot(p2.x - p1.x, p2.y - p1.y) +
                          std::hypot(p3.x - p2.x, p3.y - p2.y);
    // A control polygon 200 pixels long gives 50 steps.
    const int steps = steps_for(length / 4, 1, most);
    // Starts at 1 because the caller has already put the first point into out. The last step has t
    // = 1 and lands exactly on p3.
    for (int s = 1; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      out.push_back(round_point(
          {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y}));
    }
    // Carries the unrounded end on, so rounding errors do not add up along the chain.
    p0 = p3;
  }
}

std::vector<Point> Player::arc_points(const Affine& m, const Box& box, Point start, Point end,
                                      bool whole) const {
  const double cx = (static_cast<double>(box.left) + box.right) / 2;
  const double cy = (static_cast<double>(box.top) + box.bottom) / 2;
  const double rx = std::fabs(static_cast<double>(box.right) - box.left) / 2;
  const double ry = std::fabs(static_cast<double>(box.bottom) - box.top) / 2;
  // A flat box has no ellipse, and param would divide by zero. Callers get an empty list.
  if (rx == 0 || ry == 0) return {};
  // Parameter t puts a point at (cx + rx cos t, cy - ry sin t): counter-clockwise on a page
  // whose y grows downwards. Arcs run counter-clockwise as the page shows them, so a mapping
  // that mirrors the picture runs them the other way in logical coordinates.
  auto param = [&](Point p) { return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx); };
  const double two_pi = 2 * std::numbers::pi;
  double t0 = whole ? 0 : param(start), sweep = two_pi;
  if (!whole) {
    sweep = param(end) - t0;
    // Growing t is counter-clockwise on an unmirrored page. A mirror or the clockwise setting each
    // reverse that, and both together cancel out.
    const bool backwards = m.mirrors() != state_.clockwise_arcs;
    if (backwards) sweep = -sweep;
    // Brings the sweep into (0, 2 pi] in the direction of travel, then restores its sign. From 90
    // to 0 degrees it is 270 forwards, or -90 backwards. Equal rays give the full ellipse, not an
    // empty arc.
    sweep = std::fmod(sweep, two_pi);
    if (sweep <= 0) sweep += two_pi;
    if (backwards) sweep = -sweep;
  }
  const double device_radius = std::max(rx * std::hypot(m.a, m.b), ry * std::hypot(m.c, m.d));
  // About one step per two pixels of arc: a full circle of radius 100 is some 628 pixels long and
  // gets 315 steps.
  const int steps = steps_for(device_radius * std::fabs(sweep) / 2, 8, 2048);
  std::vector<Point> out;
  out.reserve(static_cast<std::size_t>(steps) + 1);
  for (int s = 0; s <= steps; ++s) {
    const double t = t0 + sweep * s / steps;
    out.push_back(round_point(m.apply(cx + rx * std::cos(t), cy - ry * std::sin(t))));
  }
  return out;
}

// ---- Figures ----------------------------------------------------------------------------

void Player::figure(std::vector<Point> points, bool closed, bool continues) {
  // Adds points to the path being recorded. With continues set they extend the last figure if it
  // is still open; otherwise they start a figure of their own.
  if (points.empty() || path_points_ + points.size() > kMaxPathPoints) return;
  path_points_ += points.size();
  if (continues && !path_.empty() && !path_.back().closed && !path_.back().points.empty()) {
    auto& last = path_.back().points;
    // Skips the first new point, which callers set to the current position: the open figure
    // already ends there.
    last.insert(last.end(), points.begin() + 1, points.end());
    return;
  }
  path_.push_back(PathFigure{std::move(points), closed});
}

void Player::polyline_now(const std::vector<Point>& points) {
  Strokes s{true, false};
  if (points.empty() || !prepare(s) || !s.outline) return;
  raster::polyline(dc_, points.data(), points.size());
}

void Player::fill_rings(const std::vector<Point>& points, const std::vector<std::int32_t>& sizes,
                        Strokes strokes) {
  // strokes is taken by value because prepare() may clear its flags. The sizes must add up to the
  // number of points.
  if (points.empty() || !prepare(strokes)) return;
  draw_polygons(dc_, points, sizes, state_.fill_rule, strokes);
}

void Player::run(const cmd::MoveTo& c) {
  state_.position = c.to;
  // A figure of one point waits here for the next segment to extend it. If none comes, painting
  // passes over it.
  if (in_path_) figure({round_point(map().apply(c.to.x, c.to.y))}, false);
}

void Player::run(const cmd::LineTo& c) {
  const Affine m = map();
  const Point from = round_point(m.apply(state_.position.x, state_.position.y));
  const Point to = round_point(m.apply(c.to.x, c.to.y));
  // Moves before any return below, so a line that goes into a path or has a null pen still
  // advances the position. The old position has been read into from by then.
  state_.position = c.to;
  if (in_path_) return figure({from, to}, false, true);
  Strokes s{true, false};
  if (!prepare(s) || !s.outline) return;
  raster::move_to(dc_, from);
  raster::line_to(dc_, to);
}

void Player::run(const cmd::Poly& c) {
  using Kind = cmd::Poly::Kind;
  const Affine m = map();
  // The To kinds read recorded[n - 1] and kBezier reads recorded[0], so those need at least one
  // point.
  const Point* recorded = program_.points.data() + c.points.first;
  const std::size_t n = c.points.count;
  std::vector<Point> points;
  bool continues = false;
  switch (c.kind) {
    case Kind::kPolyline:
    case Kind::kPolygon:
      points = map_points(m, c.points);
      break;
    case Kind::kPolylineTo:
      // The current position comes first, both to draw the joining segment and as the point that
      // figure() drops when it extends a path.
      points.push_back(round_point(m.apply(state_.position.x, state_.position.y)));
      for (std::size_t i = 0; i < n; ++i)
        points.push_back(round_point(m.apply(recorded[i].x, recorded[i].y)));
      state_.position = recorded[n - 1];
      continues = true;
      break;
    case Kind::kBezier:
      points.push_back(round_point(m.apply(recorded[0].x, recorded[0].y)));
      flatten_beziers(m, recorded[0], recorded + 1, n - 1, points);
      break;
    case Kind::kBezierTo:
      points.push_back(round_point(m.apply(state_.position.x, state_.position.y)));
      flatten_beziers(m, state_.position, recorded, n, points);
      // Only after flattening, which needs the old position as the start of the first curve.
      state_.position = recorded[n - 1];
      continues = true;
      break;
  }
  const bool closed = c.kind == Kind::kPolygon;
  if (in_path_) return figure(std::move(points), closed, continues);
  if (closed) {
    fill_rings(points, {static_cast<std::int32_t>(points.size())}, Strokes{});
  } else {
    polyline_now(points);
  }
}

void Player::run(const cmd::PolyPoly& c) {
  const std::vector<Point> points = map_points(map(), c.points);
  const std::vector<std::int32_t> sizes(program_.counts.begin() + c.counts_first,
                                        program_.counts.begin() + c.counts_first + c.rings);
  // Open lines and path figures are handled ring by ring, each cut from the mapped points in turn.
  // The sizes must therefore not add up to more than there are points.
  if (in_path_ || !c.closed) {
    std::size_t at = 0;
    for (const std::int32_t size : sizes) {
      const auto first = points.begin() + static_cast<std::ptrdiff_t>(at);
      std::vector<Point> ring(first, first + size);
      at += static_cast<std::size_t>(size);
      if (in_path_)
        figure(std::move(ring), c.closed);
      else
        polyline_now(ring);
    }
    return;
  }
  // Closed rings go in one call so that the fill rule sees them together: under kAlternate, a ring
  // inside another leaves a hole.
  fill_rings(points, sizes, Strokes{});
}

void Player::run(const cmd::Shape& c) {
  const Affine m = map();
  const bool ellipse = c.kind == cmd::Shape::Kind::kEllipse;
  // A path needs points, and a rotated or sheared box is no longer a rectangle on the page, so
  // both cases build a polygon.
  if (in_path_ || !m.axis_aligned()) {
    std::vector<Point> ring;
    if (ellipse) {
      ring = arc_points(m, c.box, {}, {}, true);
    } else {
      for (const auto& [x, y] :
           {std::pair{c.box.left, c.box.top}, std::pair{c.box.right, c.box.top},
            std::pair{c.box.right, c.box.bottom}, std::pair{c.box.left, c.box.bottom}})
        ring.push_back(round_point(m.apply(x, y)));
    }
    if (in_path_) return figure(std::move(ring), true);
    return fill_rings(ring, {static_cast<std::int32_t>(ring.size())}, Strokes{});
  }
  const raster::Rect box = map_box(m, c.box);
  if (box.empty()) return;
  Strokes s;
  if (!prepare(s)) return;
  if (ellipse) {
    const DeviceEllipse e = ellipse_in(box);
    draw_ellipse(dc_, e.centre, e.rx, e.ry, s);
  } else {
    // map_box excludes right and bottom, so a box of 10..20 passes 10 and 19 as its corner pixels.
    draw_rectangle(dc_, Point{box.left, box.top}, Point{box.right - 1, box.bottom - 1}, s);
  }
}

void Player::run(const cmd::RoundRect& c) {
  const Affine m = map();
  const Box& b = c.box;
  const double l = std::min(b.left, b.right), r = std::max(b.left, b.right);
  const double t = std::min(b.top, b.bottom), bo = std::max(b.top, b.bottom);
  // Corner ellipses no larger than the box.
  const double w = std::min(std::fabs(static_cast<double>(c.corner_width)), r - l);
  const double h = std::min(std::fabs(static_cast<double>(c.corner_height)), bo - t);
  std::vector<Point> ring;
  // Corners under two logical units in either direction are drawn square.
  if (w < 2 || h < 2) {
    ring = {round_point(m.apply(l, t)), round_point(m.apply(r, t)), round_point(m.apply(r, bo)),
            round_point(m.apply(l, bo))};
  } else {
    // Four quarter ellipses, counter-clockwise from the top right corner.
    const double rx = w / 2, ry = h / 2;
    // In the order of the quarters below: top right, top left, bottom left, bottom right. The
    // straight sides are not added separately; they arise where one quarter's last point joins the
    // next one's first.
    const double centres[4][2] = {
        {r - rx, t + ry}, {l + rx, t + ry}, {l + rx, bo - ry}, {r - rx, bo - ry}};
    const double radius = std::max(rx * std::hypot(m.a, m.b), ry * std::hypot(m.c, m.d));
    // A quarter of radius r is about 1.57 r long, so 0.8 r steps put one point to roughly two
    // pixels. Radius 50 gives 40 steps.
    const int steps = steps_for(radius * 0.8, 2, 512);
    const double quarter = std::numbers::pi / 2;
    for (int q = 0; q < 4; ++q) {
      for (int s = 0; s <= steps; ++s) {
        const double angle = quarter * (q + static_cast<double>(s) / steps);
        ring.push_back(round_point(
            m.apply(centres[q][0] + rx * std::cos(angle), centres[q][1] - ry * std::sin(angle))));
      }
    }
  }
  if (in_path_) return figure(std::move(ring), true);
  fill_rings(ring, {static_cast<std::int32_t>(ring.size())}, Strokes{});
}

void Player::run(const cmd::ArcShape& c) {
  using Kind = cmd::ArcShape::Kind;
  const Affine m = map();
  // Only plain arcs and pies on parallel axes have a raster call below; chords, kArcTo, paths and
  // turned boxes go through arc_points.
  if (in_path_ || !m.axis_aligned() || c.kind == Kind::kChord || c.kind == Kind::kArcTo) {
    std::vector<Point> points = arc_points(m, c.box, c.start, c.end, false);
    // A flat box ends here, which also keeps rx and ry below from being zero when they are
    // divisors.
    if (points.empty()) return;
    if (c.kind == Kind::kArcTo) {
      // Puts the line from the current position in front of the arc. In a path, figure() drops
      // this point again when it extends an open figure.
      points.insert(points.begin(), round_point(m.apply(state_.position.x, state_.position.y)));
      // The current position moves to the arc's end, in logical coordinates.
      const double cx = (static_cast<double>(c.box.left) + c.box.right) / 2;
      const double cy = (static_cast<double>(c.box.top) + c.box.bottom) / 2;
      const double rx = std::fabs(static_cast<double>(c.box.right) - c.box.left) / 2;
      const double ry = std::fabs(static_cast<double>(c.box.bottom) - c.box.top) / 2;
      // The end point only gives a direction, so it is scaled onto the ellipse. In a box of 200 by
      // 100 at the origin, an end of (400, 50) gives dx = 3, dy = 0 and the position (200, 50). An
      // end at the centre gives no direction and leaves the position alone.
      const double dx = (c.end.x - cx) / rx, dy = (c.end.y - cy) / ry;
      const double len = std::hypot(dx, dy);
      if (len > 0)
        state_.position = Point{to_pixel(cx + rx * dx / len), to_pixel(cy + ry * dy / len)};
    }
    // The centre in double: the sum of two box coordinates may not fit in 32 bits.
    if (c.kind == Kind::kPie)
      points.push_back(round_point(m.apply((static_cast<double>(c.box.left) + c.box.right) / 2,
                                           (static_cast<double>(c.box.top) + c.box.bottom) / 2)));
    // A chord is closed by a straight line between the arc's ends, a pie by way of the centre
    // added above.
    const bool closed = c.kind == Kind::kChord || c.kind == Kind::kPie;
    if (in_path_) return figure(std::move(points), closed, c.kind == Kind::kArcTo);
    if (closed) return fill_rings(points, {static_cast<std::int32_t>(points.size())}, Strokes{});
    return polyline_now(points);
  }
  const raster::Rect box = map_box(m, c.box);
  if (box.empty()) return;
  const DeviceEllipse e = ellipse_in(box);
  // The rays are mapped to the page first and the direction is judged there, so a mirroring map
  // needs no correction here as it does in arc_points.
  Point start = round_point(m.apply(c.start.x, c.start.y));
  Point end = round_point(m.apply(c.end.x, c.end.y));
  // The raster layer runs arcs counter-clockwise on the page; clockwise arcs swap their rays.
  if (state_.clockwise_arcs) std::swap(start, end);
  // A ray through the centre itself points along positive x.
  if (c.kind == Kind::kArc) {
    Strokes s{true, false};
    if (!prepare(s) || !s.outline) return;
    raster::arc(dc_, e.centre, e.rx, e.ry, start, end);
    return;
  }
  Strokes s;
  if (!prepare(s)) return;
  draw_pie(dc_, e.centre, e.rx, e.ry, start, end, s);
}

void Player::run(const cmd::SetPixel& c) {
  // A pixel uses neither pen nor brush, so prepare() is not called and its test for the mode that
  // leaves the page is repeated here.
  if (state_.rop2 == 11) return;
  raster::set_pixel(dc_, round_point(map().apply(c.at.x, c.at.y)), colour(c.color));
}

void Player::run(const cmd::FloodFill& c) {
  Strokes s{false, true};
  // Filling uses the brush alone; with a null brush nothing happens.
  if (!prepare(s) || !s.inside) return;
  raster::flood_fill(dc_, round_point(map().apply(c.at.x, c.at.y)), colour(c.border));
}

// ---- Paths ------------------------------------------------------------------------------

void Player::run(const cmd::Path& c) {
  using Op = cmd::Path::Op;
  switch (c.op) {
    case Op::kBegin:
      in_path_ = true;
      // Starting a new path discards figures that an earlier one left unpainted.
      path_.clear();
      path_points_ = 0;
      return;
    case Op::kEnd:
      // The figures stay in path_ until a fill or stroke uses them, while later drawing goes to
      // the page again.
      in_path_ = false;
      return;
    case Op::kAbort:
      in_path_ = false;
      path_.clear();
      path_points_ = 0;
      return;
    case Op::kClose:
      if (in_path_ && !path_.empty()) {
        path_.back().closed = true;
        // The next segment starts where the closed figure started.
        if (!path_.back().points.empty())
          path_.push_back(PathFigure{{path_.back().points.front()}, false});
      }
      return;
    case Op::kFill:
    case Op::kStroke:
    case Op::kStrokeAndFill:
      break;
  }
  if (in_path_) return;  // painting an open path does nothing
  std::vector<Point> points;
  std::vector<std::int32_t> sizes;
  for (const PathFigure& f : path_) {
    // A single point, as left by a move or after closing a figure, has nothing to draw. Its size
    // must be skipped along with its points to keep the two lists in step.
    if (f.points.size() < 2) continue;
    points.insert(points.end(), f.points.begin(), f.points.end());
    sizes.push_back(static_cast<std::int32_t>(f.points.size()));
  }
  // Stroking goes figure by figure, because only closed ones get the line back to their start.
  if (c.op == Op::kStroke) {
    for (const PathFigure& f : path_) {
      if (f.points.size() < 2) continue;
      if (f.closed) {
        fill_rings(f.points, {static_cast<std::int32_t>(f.points.size())}, Strokes{true, false});
      } else {
        polyline_now(f.points);
      }
    }
  } else if (!points.empty()) {
    // One call for the whole path lets the fill rule work across its figures. Open figures are
    // filled as rings too.
    fill_rings(points, sizes, Strokes{c.op == Op::kStrokeAndFill, true});
  }
  // Painting uses up the path, so a second fill or stroke finds nothing.
  path_.clear();
  path_points_ = 0;
}

}  // namespace rastelle::image::metafile

namespace rastelle::image {

void play_metafile(const Metafile& picture, raster::DeviceContext& page, std::int64_t left,
                   std::int64_t top, std::int64_t width, std::int64_t height) {
  // Beyond 2^40 pixels a target is larger than any page by far; its visible part is the same.
  constexpr std::int64_t kLargest = std::int64_t{1} << 40;
  // Within these limits left + width is at most 2^41, so the player's 64-bit sums cannot overflow.
  if (width < 1 || height < 1 || width > kLargest || height > kLargest) return;
  if (left < -kLargest || left > kLargest || top < -kLargest || top > kLargest) return;
  // Each call has a player of its own, so objects, state and paths do not carry over from one
  // playing to the next.
  metafile::Player player(picture.program(), page, {left, top, width, height});
  player.play();
}

}  // namespace rastelle::image
