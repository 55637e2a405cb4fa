/*
 * Gathers commands, points, counts and decoded bitmaps into one program while a record reader
 * walks its file, and keeps the running totals that bound it. Commands refer to points, counts and
 * bitmaps by index, so the data is appended first and the returned index goes into the command.
 * Exceeding the record, save or bitmap limit clears one flag that is not set again, while an
 * unreadable bitmap or a restore without a saved state is merely dropped. The reader checks that
 * flag as it goes and takes the program once, at the end.
 */
#include "image/metafile/program_builder.h"

#include <algorithm>

#include "image/dib_decode.h"
#include "image/dib_header.h"
#include "image/metafile/record_bytes.h"

namespace rastelle::image::metafile {
namespace {

constexpr std::uint32_t kBitFields = 3;

// Bitmaps in records often carry the longer headers of newer platforms (52 to 124 bytes) and bit
// fields that only restate the plain layout. Those are rewritten into the 40-byte form with
// plain layout that our DIB code reads; other bit-field masks are not played. The result is the
// bitmap unchanged when it needs nothing, empty when it cannot be played.
std::vector<std::uint8_t> plain_dib(std::span<const std::uint8_t> dib, bool& unchanged) {
  const RecordBytes in(dib);
  unchanged = false;
  // An empty span reads as size 0 here and drops out at the range check below.
  const std::uint32_t header_size = in.u32(0);
  if (header_size == kCoreHeaderSize) {
    unchanged = true;
    return {};
  }
  if (header_size < kInfoHeaderSize || header_size > 124 || !in.has(0, header_size)) return {};
  const std::uint32_t compression = in.u32(16);
  const std::uint16_t bit_count = in.u16(14);
  if (header_size == kInfoHeaderSize && compression != kBitFields) {
    unchanged = true;
    return {};
  }
  // Where the kept data after the header starts. A 40-byte header with masks gives 40 + 12 = 52; a
  // 124-byte header gives 124, because its masks lie inside it.
  std::size_t table_at = header_size;
  std::uint32_t new_compression = compression;
  if (compression == kBitFields) {
    // The masks follow a 40-byte header and lie inside the longer ones.
    if (!in.has(40, 12)) return {};
    if (header_size == kInfoHeaderSize) table_at += 12;
    const std::uint32_t r = in.u32(40), g = in.u32(44), b = in.u32(48);
    const bool plain32 = bit_count == 32 && r == 0xFF0000u && g == 0xFF00u && b == 0xFFu;
    const bool plain16 = bit_count == 16 && r == 0x7C00u && g == 0x03E0u && b == 0x001Fu;
    if (!plain32 && !plain16) return {};
    new_compression = 0;
  }
  if (table_at > dib.size()) return {};
  // The first 40 bytes have the same layout in the longer headers, so they are copied and just the
  // size and compression fields are overwritten, in little-endian order.
  std::vector<std::uint8_t> out(dib.begin(), dib.begin() + kInfoHeaderSize);
  out[0] = static_cast<std::uint8_t>(kInfoHeaderSize), out[1] = out[2] = out[3] = 0;
  for (int i = 0; i < 4; ++i)
    out[16 + i] = static_cast<std::uint8_t>(new_compression >> (8 * i));
  out.insert(out.end(), dib.begin() + static_cast<std::ptrdiff_t>(table_at), dib.end());
  return out;
}

}  // namespace

ProgramBuilder::ProgramBuilder(Format format, std::uint32_t object_slots)
    : slots_(std::min(object_slots, kMaxObjects), false) {
  // The program gets the clamped count, so its object table and the slot numbers handed out here
  // agree.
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
  // The lowest of the slots freed again and the first slot never used.
  while (next_fresh_ < slots_.size() && slots_[next_fresh_])
    ++next_fresh_;
  // With slots 0, 1 and 2 taken and 1 released, free_slots_ is {1} and next_fresh_ is 3: the next
  // calls return 1, then 3.
  std::uint32_t slot = next_fresh_;
  if (!free_slots_.empty() && *free_slots_.begin() < slot) {
    slot = *free_slots_.begin();
    free_slots_.erase(free_slots_.begin());
  } else if (slot < slots_.size()) {
    ++next_fresh_;
  } else {
    return std::nullopt;
  }
  slots_[slot] = true;
  return slot;
}

bool ProgramBuilder::valid_named_slot(std::uint32_t slot) const {
  return slot >= 1 && slot < slots_.size();
}

void ProgramBuilder::occupy(std::uint32_t slot) {
  if (slot >= slots_.size()) return;
  slots_[slot] = true;
  // Without this a slot that was freed and then named again could be handed out a second time.
  free_slots_.erase(slot);
}

void ProgramBuilder::release(std::uint32_t slot) {
  if (slot >= slots_.size() || !slots_[slot]) return;
  slots_[slot] = false;
  // A slot at or above next_fresh_ needs no entry, since the scan in take_lowest_slot will come to
  // it.
  if (slot < next_fresh_) free_slots_.insert(slot);
}

void ProgramBuilder::save() {
  if (++save_depth_ > kMaxSaveDepth) {
    ok_ = false;
    return;
  }
  add(cmd::SaveState{});
}

// Negative numbers count back from the newest state, positive ones name a state from the oldest.
// At depth 3, -1 leaves depth 2 and 2 leaves depth 1. The negation is done unsigned so that the
// smallest 32-bit value does not overflow.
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
  // The first box replaces the zero extent instead of joining it; otherwise the origin would be
  // part of every extent.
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

std::int32_t ProgramBuilder::add_bitmap(std::span<const std::uint8_t> dib) {
  bool unchanged = false;
  const std::vector<std::uint8_t> rewritten = plain_dib(dib, unchanged);
  if (!unchanged && rewritten.empty()) return -1;
  const std::span<const std::uint8_t> packed_dib = unchanged ? dib : std::span(rewritten);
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
  // Charged after a successful decode and not given back, even if the caller removes the bitmap
  // again.
  bitmap_pixels_ += width * height;
  program_.bitmaps.push_back(std::move(*surface));
  return static_cast<std::int32_t>(program_.bitmaps.size() - 1);
}

}  // namespace rastelle::image::metafile
