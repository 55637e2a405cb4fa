/*
 * Creates the objects behind the DIB, bitmap and palette handles and implements public calls that
 * reach their contents. Handles are allocated without throwing, so lack of memory there gives
 * null. A block's lock count is shared between LockDIB, UnlockDIB and BlockLock, and resize_block
 * refuses to move bytes while it is above zero. The query calls answer a null handle with zero or
 * null.
 */
#include "image/handles.h"

#include <cstring>
#include <new>
#include <utility>

namespace rastelle::image {

HDIB allocate_block(std::uint64_t size) {
  if (size > kMaxBlockSize) return nullptr;
  // calloc may return null for zero bytes, which would look like a failure; the block still
  // records size 0.
  const std::size_t bytes = size == 0 ? 1 : static_cast<std::size_t>(size);
  auto* memory = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
  if (!memory) return nullptr;
  HDIB block = new (std::nothrow) RastelleDIBBlock;
  if (!block) {
    // The block would have owned this memory, so without one it must be freed by hand.
    std::free(memory);
    return nullptr;
  }
  block->bytes.reset(memory);
  block->size = static_cast<std::size_t>(size);
  return block;
}

bool resize_block(HDIB block, std::uint64_t size) {
  if (!block || block->locks != 0 || size > kMaxBlockSize) return false;
  const std::size_t bytes = size == 0 ? 1 : static_cast<std::size_t>(size);
  auto* memory = static_cast<std::uint8_t*>(std::realloc(block->bytes.get(), bytes));
  // A failed realloc leaves the old memory valid and still owned by the block.
  if (!memory) return false;
  (void)block->bytes.release();  // realloc took it over
  block->bytes.reset(memory);
  // Growing from 100 to 160 bytes clears the 60 from offset 100; shrinking clears nothing.
  if (size > block->size) std::memset(memory + block->size, 0, size - block->size);
  block->size = static_cast<std::size_t>(size);
  return true;
}

HBITMAP make_bitmap(raster::Surface&& surface) {
  HBITMAP bitmap = new (std::nothrow) RastelleBitmap;
  if (bitmap) bitmap->surface = std::move(surface);
  return bitmap;
}

HPALETTE make_palette(std::vector<PALETTEENTRY> entries) {
  HPALETTE palette = new (std::nothrow) RastellePalette;
  if (palette) palette->entries = std::move(entries);
  return palette;
}

}  // namespace rastelle::image

// ---- The public calls on the handles ----

using namespace rastelle;

void* LockDIB(HDIB dib) {
  if (!dib) return nullptr;
  // Locks nest: two calls need two UnlockDIB calls before the block can be resized.
  ++dib->locks;
  return dib->bytes.get();
}

unsigned UnlockDIB(HDIB dib) {
  // Zero means no locks remain, whether this call dropped the last or there was none.
  if (!dib || dib->locks == 0) return 0;
  return --dib->locks;
}

size_t DIBBlockSize(HDIB dib) {
  return dib ? dib->size : 0;
}

HBITMAP CreateDDB(int width, int height) {
  raster::Surface surface;
  if (!surface.allocate(width, height)) return nullptr;
  return image::make_bitmap(std::move(surface));
}

void DeleteDDB(HBITMAP bitmap) {
  delete bitmap;
}

int DDBWidth(HBITMAP bitmap) {
  return bitmap ? bitmap->surface.width() : 0;
}

int DDBHeight(HBITMAP bitmap) {
  return bitmap ? bitmap->surface.height() : 0;
}

uint32_t* DDBBits(HBITMAP bitmap) {
  return bitmap ? bitmap->surface.data() : nullptr;
}

HPALETTE CreatePaletteFromEntries(const PALETTEENTRY* entries, unsigned count) {
  if (!entries || count == 0 || count > 0xFFFF) return nullptr;
  std::vector<PALETTEENTRY> copy;
  try {
    copy.assign(entries, entries + count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return image::make_palette(std::move(copy));
}

void DeletePalette(HPALETTE palette) {
  delete palette;
}

unsigned PaletteEntryCount(HPALETTE palette) {
  return palette ? static_cast<unsigned>(palette->entries.size()) : 0;
}

unsigned GetPaletteColors(HPALETTE palette, unsigned start, unsigned count, PALETTEENTRY* entries) {
  if (!palette || !entries || start >= palette->entries.size()) return 0;
  // The check on start keeps this subtraction above zero: 16 entries from start 10 with count 20
  // copy 6.
  const std::size_t n = std::min<std::size_t>(count, palette->entries.size() - start);
  std::memcpy(entries, palette->entries.data() + start, n * sizeof(PALETTEENTRY));
  return static_cast<unsigned>(n);
}
