#include "image/metafile/program_builder.h"

#include <algorithm>

#include "image/dib_decode.h"
#include "image/dib_header.h"

namespace rastelle::image::metafile {

ProgramBuilder::ProgramBuilder(Format format, std::uint32_t object_slots)
    : slots_(std::min(object_slots, kMaxObjects), false) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    free_slots_.insert(free_slots_.end(), i);
  program_.format = format;
  program_.object_slots = static_cast<std::uint32_t>(slots_.size());
}

bool ProgramBuilder::count_record() {
  if (++records_ > kMaxRecords) ok_ = false;
  return ok_;
}

void ProgramBuilder::add(Command command, bool draws) {
  program_.commands.push_back(std::move(command));
  if (draws) program_.draws = true;
}

std::optional<std::uint32_t> ProgramBuilder::take_lowest_slot() {
  if (free_slots_.empty()) return std::nullopt;
  const std::uint32_t slot = *free_slots_.begin();
  free_slots_.erase(free_slots_.begin());
  slots_[slot] = true;
  return slot;
}

bool ProgramBuilder::valid_named_slot(std::uint32_t slot) const {
  return slot >= 1 && slot < slots_.size();
}

void ProgramBuilder::occupy(std::uint32_t slot) {
  if (slot >= slots_.size()) return;
  slots_[slot] = true;
  free_slots_.erase(slot);
}

void ProgramBuilder::release(std::uint32_t slot) {
  if (slot >= slots_.size() || !slots_[slot]) return;
  slots_[slot] = false;
  free_slots_.insert(slot);
}

void ProgramBuilder::save() {
  if (++save_depth_ > kMaxSaveDepth) {
    ok_ = false;
    return;
  }
  add(cmd::SaveState{});
}

void ProgramBuilder::restore(std::int32_t which) {
  if (which < 0) {
    const std::uint32_t back = std::uint32_t{0} - static_cast<std::uint32_t>(which);
    if (back > save_depth_) return;
    save_depth_ -= back;
  } else {
    if (which == 0 || static_cast<std::uint32_t>(which) > save_depth_) return;
    save_depth_ = static_cast<std::uint32_t>(which) - 1;
  }
  add(cmd::RestoreState{which});
}

PointRange ProgramBuilder::add_points(std::span<const Point> points) {
  const std::uint32_t first = program_.add_points(points.size());
  std::copy(points.begin(), points.end(), program_.points.begin() + first);
  const PointRange range{first, static_cast<std::uint32_t>(points.size())};
  note_points(range);
  return range;
}

std::uint32_t ProgramBuilder::add_counts(std::span<const std::int32_t> counts) {
  const auto first = static_cast<std::uint32_t>(program_.counts.size());
  program_.counts.insert(program_.counts.end(), counts.begin(), counts.end());
  return first;
}

void ProgramBuilder::note_points(PointRange range) {
  for (std::uint32_t i = 0; i < range.count; ++i) {
    const Point p = program_.points[range.first + i];
    note_box(Box{p.x, p.y, p.x, p.y});
  }
}

void ProgramBuilder::note_box(const Box& box) {
  const Box b{std::min(box.left, box.right), std::min(box.top, box.bottom),
              std::max(box.left, box.right), std::max(box.top, box.bottom)};
  if (!has_extent_) {
    extent_ = b;
    has_extent_ = true;
    return;
  }
  extent_.left = std::min(extent_.left, b.left);
  extent_.top = std::min(extent_.top, b.top);
  extent_.right = std::max(extent_.right, b.right);
  extent_.bottom = std::max(extent_.bottom, b.bottom);
}

std::int32_t ProgramBuilder::add_bitmap(std::span<const std::uint8_t> packed_dib) {
  const std::optional<DibHeader> header = read_dib_header(packed_dib);
  if (!header) return -1;
  // The budget is checked on the header's size before anything is decoded, so a small
  // run-length-compressed bitmap cannot claim a huge picture.
  const std::int64_t width = header->fields.biWidth;
  const std::int64_t height = static_cast<std::int64_t>(magnitude(header->fields.biHeight));
  if (width <= 0 || height <= 0) return -1;
  if (width > kMaxBitmapPixels || height > kMaxBitmapPixels ||
      width * height > kMaxBitmapPixels - bitmap_pixels_) {
    ok_ = false;
    return -1;
  }
  std::optional<raster::Surface> surface = decode_dib(packed_dib);
  if (!surface) return -1;
  bitmap_pixels_ += width * height;
  program_.bitmaps.push_back(std::move(*surface));
  return static_cast<std::int32_t>(program_.bitmaps.size() - 1);
}

}  // namespace rastelle::image::metafile
