#include "platform/raster/ellipse_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rastelle::raster {
namespace {

// Largest distance allowed between the arc and its segments, in pixels.
constexpr double kFlatness = 0.2;
constexpr int kMaxDepth = 48;

class ArcFlattener {
 public:
  ArcFlattener(StrokePath& path, const EllipseGeometry& e, const BoxD& keep)
      : path_(path), e_(e), keep_(keep), radius_(std::max(e.rx, e.ry)) {}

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
      path_.move_to(bx, by, path_.end_position() + e_.arc_length(ta, tb));
      return;
    }
    if (sag <= kFlatness || depth >= kMaxDepth) {
      path_.line_to(bx, by);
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

double EllipseGeometry::arc_length(double t0, double t1) const {
  if (rx == ry) return rx * (t1 - t0);
  // Gauss-Legendre, 8 points on each of 16 pieces.
  static constexpr double kNodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                       0.9602898564975363};
  static constexpr double kWeights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                         0.1012285362903763};
  constexpr int kPieces = 16;
  const double h = (t1 - t0) / kPieces;
  double total = 0;
  for (int i = 0; i < kPieces; ++i) {
    const double mid = t0 + (i + 0.5) * h;
    for (int k = 0; k < 4; ++k) {
      for (const double t : {mid - kNodes[k] * h / 2, mid + kNodes[k] * h / 2}) {
        const double sx = rx * std::sin(t), cy_ = ry * std::cos(t);
        total += kWeights[k] * std::hypot(sx, cy_) * h / 2;
      }
    }
  }
  return total;
}

void append_ellipse_arc(StrokePath& path, const EllipseGeometry& ellipse, double t0, double t1,
                        const BoxD& keep, bool connect, bool closing) {
  const double x0 = ellipse.x_at(t0), y0 = ellipse.y_at(t0);
  if (connect && !path.empty()) {
    path.line_to(x0, y0);
  } else {
    path.move_to(x0, y0, path.end_position());
  }
  ArcFlattener flattener(path, ellipse, keep);
  // Quarter turns at most, so that the bound on the sag holds.
  const int pieces = std::max(1, static_cast<int>(std::ceil((t1 - t0) / (std::numbers::pi / 2))));
  const double step = (t1 - t0) / pieces;
  for (int i = 1; i <= pieces; ++i) {
    const double ta = t0 + (i - 1) * step;
    const double tb = i == pieces ? t1 : t0 + i * step;
    const bool last = i == pieces;
    const double bx = last && closing ? x0 : ellipse.x_at(tb);
    const double by = last && closing ? y0 : ellipse.y_at(tb);
    flattener.run(ta, tb, bx, by, 0);
  }
}

}  // namespace rastelle::raster
