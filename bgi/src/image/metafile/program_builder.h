// What both record readers share while they turn records into commands: the record and bitmap
// budgets, the object table's slots, the depth of saved states and the extent of the points
// drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "image/metafile/program.h"

namespace rastelle::image::metafile {

class ProgramBuilder {
 public:
  ProgramBuilder(Format format, std::uint32_t object_slots);

  Program& program() { return program_; }
  Program take() { return std::move(program_); }
  // False once the file has asked for more than the limits allow; the reader then gives up.
  bool ok() const { return ok_; }
  void fail() { ok_ = false; }

  // Counts one record against kMaxRecords.
  bool count_record();

  void add(Command command, bool draws = false);

  // Slots. Windows metafiles put a new object into the lowest free slot (none free: the object
  // is not made); enhanced metafiles name the slot, 1 .. slots - 1.
  std::optional<std::uint32_t> take_lowest_slot();
  bool valid_named_slot(std::uint32_t slot) const;
  void occupy(std::uint32_t slot);
  void release(std::uint32_t slot);
  bool in_range(std::uint32_t slot) const { return slot < slots_.size(); }

  // Saved states: a save past kMaxSaveDepth refuses the file; a restore that names no saved
  // state is dropped, as the platform ignores it.
  void save();
  void restore(std::int32_t which);

  // Points and counts, appended to the program.
  PointRange add_points(std::span<const Point> points);
  std::uint32_t add_counts(std::span<const std::int32_t> counts);
  void note_points(PointRange range);
  void note_box(const Box& box);
  // The extent of every point drawn, logical units; empty when nothing was drawn.
  bool has_extent() const { return has_extent_; }
  Box extent() const { return extent_; }

  // Decodes a packed DIB into the program's bitmaps; -1 when it cannot be read or the bitmap
  // budget of the file is spent (then the file is refused).
  std::int32_t add_bitmap(std::span<const std::uint8_t> packed_dib);

 private:
  Program program_;
  std::vector<bool> slots_;
  // Free slots: those below next_fresh_ that were freed again, and every slot from next_fresh_
  // on that is not occupied.
  std::set<std::uint32_t> free_slots_;
  std::uint32_t next_fresh_ = 0;
  std::uint32_t save_depth_ = 0;
  std::size_t records_ = 0;
  std::int64_t bitmap_pixels_ = 0;
  bool has_extent_ = false;
  Box extent_{};
  bool ok_ = true;
};

}  // namespace rastelle::image::metafile
