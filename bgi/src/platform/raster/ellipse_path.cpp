#include "platform/raster/ellipse_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rastelle::raster {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// Largest distance allowed between the arc and its segments, in pixels, for pens up to 51
// pixels wide; wider pens allow width / 256, so that huge widths do not cut arcs finely.
constexpr double kFlatness = 0.2;
constexpr int kMaxDepth = 48;

class ArcFlattener {
 public:
  ArcFlattener(StrokePath& path, const EllipseGeometry& e, const BoxD& keep,
               const ArcMeasure* measure, double s_offset, double flatness)
      : path_(path),
        e_(e),
        keep_(keep),
        measure_(measure),
        s_offset_(s_offset),
        flatness_(flatness),
        radius_(std::max(e.rx, e.ry)) {}

  double position(double t) const {
    return measure_ != nullptr ? s_offset_ + measure_->at(t) : s_offset_;
  }

  // Appends the arc from ta (already on the path) to tb, ending at (bx, by).
  void run(double ta, double tb, double bx, double by, int depth) {
    const double ax = path_.vertices().back().x, ay = path_.vertices().back().y;
    const double span = tb - ta;
    // The arc strays from its chord by at most radius * span^2 / 8 (span <= pi / 2).
    const double sag = radius_ * span * span / 8;
    const bool near = std::min(ax, bx) - sag <= keep_.right &&
                      std::max(ax, bx) + sag >= keep_.left &&
                      std::min(ay, by) - sag <= keep_.bottom && std::max(ay, by) + sag >= keep_.top;
    if (!near) {
      path_.move_to(bx, by, position(tb));
      return;
    }
    if (sag <= flatness_ || depth >= kMaxDepth) {
      path_.line_to(bx, by, position(tb));
      return;
    }
    const double tm = ta + span / 2;
    run(ta, tm, e_.x_at(tm), e_.y_at(tm), depth + 1);
    run(tm, tb, bx, by, depth + 1);
  }

 private:
  StrokePath& path_;
  const EllipseGeometry& e_;
  const BoxD& keep_;
  const ArcMeasure* measure_;
  double s_offset_;
  double flatness_;
  double radius_;
};

}  // namespace

double EllipseGeometry::x_at(double t) const {
  return cx + rx * std::cos(t);
}
double EllipseGeometry::y_at(double t) const {
  return cy - ry * std::sin(t);
}

double EllipseGeometry::parameter_of(double dx, double dy) const {
  if (dx == 0 && dy == 0) return 0;
  // (rx cos t, -ry sin t) parallel to (dx, dy).
  return std::atan2(-dy * rx, dx * ry);
}

ArcMeasure::ArcMeasure(const EllipseGeometry& e) : rx_(e.rx), ry_(e.ry) {
  if (rx_ == ry_) return;
  const double piece = kTurn / kPieces;
  for (int k = 0; k < kPieces; ++k)
    cumulative_[k + 1] = cumulative_[k] + piece_length(k * piece, (k + 1) * piece);
  turn_length_ = cumulative_[kPieces];
}

double ArcMeasure::piece_length(double a, double b) const {
  // Gauss-Legendre with 8 points: the speed |(rx sin t, ry cos t)| is smooth within a piece.
  static constexpr double kNodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                       0.9602898564975363};
  static constexpr double kWeights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                         0.1012285362903763};
  const double mid = (a + b) / 2, half = (b - a) / 2;
  double total = 0;
  for (int k = 0; k < 4; ++k) {
    for (const double t : {mid - kNodes[k] * half, mid + kNodes[k] * half})
      total += kWeights[k] * std::hypot(rx_ * std::sin(t), ry_ * std::cos(t));
  }
  return total * half;
}

double ArcMeasure::at(double t) const {
  if (rx_ == ry_) return rx_ * t;
  const double turns = std::floor(t / kTurn);
  const double rest = t - turns * kTurn;
  const double piece = kTurn / kPieces;
  const int k = std::clamp(static_cast<int>(rest / piece), 0, kPieces - 1);
  return turns * turn_length_ + cumulative_[k] + piece_length(k * piece, rest);
}

void append_ellipse_arc(StrokePath& path, const EllipseGeometry& ellipse, double t0, double t1,
                        const BoxD& keep, double width, bool connect, bool closing, bool measure) {
  const double x0 = ellipse.x_at(t0), y0 = ellipse.y_at(t0);
  if (connect && !path.empty()) {
    path.line_to(x0, y0);
  } else {
    path.move_to(x0, y0, path.end_position());
  }
  const ArcMeasure measure_of(ellipse);
  const double s_offset = measure ? path.end_position() - measure_of.at(t0) : path.end_position();
  ArcFlattener flattener(path, ellipse, keep, measure ? &measure_of : nullptr, s_offset,
                         std::max(kFlatness, width / 256));
  // Quarter turns at most, so that the bound on the sag holds.
  const int pieces = std::max(1, static_cast<int>(std::ceil((t1 - t0) / (std::numbers::pi / 2))));
  const double step = (t1 - t0) / pieces;
  for (int i = 1; i <= pieces; ++i) {
    const double ta = t0 + (i - 1) * step;
    const bool last = i == pieces;
    const double tb = last ? t1 : t0 + i * step;
    const double bx = last && closing ? x0 : ellipse.x_at(tb);
    const double by = last && closing ? y0 : ellipse.y_at(tb);
    flattener.run(ta, tb, bx, by, 0);
  }
}

}  // namespace rastelle::raster
