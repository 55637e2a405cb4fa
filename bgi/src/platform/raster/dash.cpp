#include "platform/raster/dash.h"

#include <algorithm>

namespace rastelle::raster {

DashSequence::DashSequence(const DashPattern& pattern) {
  const int count =
      static_cast<int>(std::min<std::uint32_t>(pattern.count, DashPattern::kMaxEntries));
  std::int64_t pos = 0;
  bool any_gap = false;
  // Lay the dashes out, merging a dash into the one before when the gap between them is 0.
  for (int i = 0; i < count; i += 2) {
    const std::int64_t length = pattern.entries[i];
    const std::int64_t gap = i + 1 < count ? pattern.entries[i + 1] : 0;
    if (dash_count_ > 0 && dashes_[dash_count_ - 1].end == pos) {
      dashes_[dash_count_ - 1].end = pos + length;
    } else {
      dashes_[dash_count_++] = Dash{pos, pos + length};
    }
    pos += length + gap;
    if (gap > 0) any_gap = true;
    longest_gap_ = std::max(longest_gap_, gap);
  }
  period_ = pos;
  solid_ = !any_gap || period_ == 0;
  if (solid_) {
    dash_count_ = 0;
    longest_gap_ = 0;
    return;
  }
  // A pattern ending with a gap of 0: its last dash runs on into the first dash of the next
  // period, so the two are one dash.
  if (dashes_[dash_count_ - 1].end == period_ && dash_count_ > 1) {
    dashes_[dash_count_ - 1].end = period_ + dashes_[0].end;
    std::copy(dashes_.begin() + 1, dashes_.begin() + dash_count_, dashes_.begin());
    --dash_count_;
  }
}

}  // namespace rastelle::raster
