// A pen's dash pattern laid out along a stroke. Positions are lengths along the stroke from its
// start: whole pixels for one-pixel pens, real lengths for wide pens. A dash of length L that
// starts at s covers s .. s + L (before the square caps of wide pens are added), so a dash of
// length 0 still marks one point.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/raster/pen.h"

namespace rastelle::raster {

class DashSequence {
 public:
  // Entries past kMaxEntries are ignored; an odd count ends the pattern with a gap of 0, and a
  // pattern whose gaps are all 0 (or that has no entries) is solid.
  explicit DashSequence(const DashPattern& pattern);

  bool solid() const { return solid_; }
  std::int64_t period() const { return period_; }
  // The longest gap between two dashes (0 for a solid pattern).
  std::int64_t longest_gap() const { return longest_gap_; }

  // One-pixel pens: calls visit(a, b) for the positions a..b (inclusive) within first..last that
  // lie on a dash, in increasing order. Runs may touch one another.
  template <class Visit>
  void for_each_on_run(std::int64_t first, std::int64_t last, Visit&& visit) const;

  // Wide pens: calls visit(a, b) for every dash a..b that overlaps from..to, in increasing order.
  // Dashes separated by a gap of 0 are one dash. a and b may lie outside from..to.
  template <class Visit>
  void for_each_dash(double from, double to, Visit&& visit) const;

 private:
  // Dashes of one period: start in [0, period), end = start + length, possibly past the period
  // when the pattern ends with a gap of 0 and its last dash runs on into the first.
  struct Dash {
    std::int64_t start;
    std::int64_t end;
  };
  bool solid_ = true;
  std::int64_t period_ = 0;
  std::int64_t longest_gap_ = 0;
  int dash_count_ = 0;
  std::array<Dash, DashPattern::kMaxEntries> dashes_{};
};

template <class Visit>
void DashSequence::for_each_on_run(std::int64_t first, std::int64_t last, Visit&& visit) const {
  if (first > last) return;
  if (solid_) {
    visit(first, last);
    return;
  }
  // Start one period early: a dash that runs on past its period may cover `first`.
  std::int64_t base = (first >= 0 ? first / period_ : -((-first + period_ - 1) / period_)) - 1;
  base *= period_;
  for (; base <= last; base += period_) {
    for (int k = 0; k < dash_count_; ++k) {
      const std::int64_t a = base + dashes_[k].start;
      const std::int64_t b = base + dashes_[k].end;
      if (a > last) return;
      if (b < first) continue;
      visit(a < first ? first : a, b > last ? last : b);
    }
  }
}

template <class Visit>
void DashSequence::for_each_dash(double from, double to, Visit&& visit) const {
  if (from > to) return;
  const double period = static_cast<double>(period_);
  double base = (std::floor(from / period) - 1.0) * period;
  for (; base <= to; base += period) {
    for (int k = 0; k < dash_count_; ++k) {
      const double a = base + static_cast<double>(dashes_[k].start);
      const double b = base + static_cast<double>(dashes_[k].end);
      if (a > to) return;
      if (b < from) continue;
      visit(a, b);
    }
  }
}

}  // namespace rastelle::raster
