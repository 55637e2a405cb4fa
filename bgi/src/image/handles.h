// What the opaque handles of dibutil.h hold, and the library's own ways to make and reach them.
#pragma once

#include <dibutil.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "platform/raster/surface.h"

// A movable memory block: its bytes move only while it is unlocked (when it is resized).
struct RastelleDIBBlock {
  struct FreeBytes {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t[], FreeBytes> bytes;
  std::size_t size = 0;
  unsigned locks = 0;
};

// A device-dependent bitmap is a raster-layer surface.
struct RastelleBitmap {
  rastelle::raster::Surface surface;
};

struct RastellePalette {
  std::vector<PALETTEENTRY> entries;
};

namespace rastelle::image {

// The largest memory block: 1 GiB, room for a 24-bit DIB of the largest surface.
inline constexpr std::uint64_t kMaxBlockSize = std::uint64_t{1} << 30;

// A zero-filled block of size bytes (at least 1 is allocated), or null when size exceeds
// kMaxBlockSize or memory is short.
HDIB allocate_block(std::uint64_t size);
// Resizes an unlocked block, keeping its contents and zero-filling what is added. False, with
// the block unchanged, for a locked block, a size over kMaxBlockSize or a lack of memory.
bool resize_block(HDIB block, std::uint64_t size);

// Holds one lock on a block for its lifetime and gives its bytes.
class BlockLock {
 public:
  explicit BlockLock(HDIB block) : block_(block) {
    if (block_) ++block_->locks;
  }
  ~BlockLock() {
    if (block_) --block_->locks;
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;

  std::span<std::uint8_t> bytes() const {
    if (!block_) return {};
    return {block_->bytes.get(), block_->size};
  }

 private:
  HDIB block_;
};

// Frees a block when it goes out of scope unless released: for the failure paths.
struct BlockOwner {
  HDIB block = nullptr;
  explicit BlockOwner(HDIB b) : block(b) {}
  ~BlockOwner() { delete block; }
  BlockOwner(const BlockOwner&) = delete;
  BlockOwner& operator=(const BlockOwner&) = delete;
  HDIB release() {
    HDIB b = block;
    block = nullptr;
    return b;
  }
};

// A bitmap that takes over the surface; null when memory is short.
HBITMAP make_bitmap(raster::Surface&& surface);
inline const raster::Surface* bitmap_surface(HBITMAP bitmap) {
  return bitmap ? &bitmap->surface : nullptr;
}

HPALETTE make_palette(std::vector<PALETTEENTRY> entries);

}  // namespace rastelle::image
