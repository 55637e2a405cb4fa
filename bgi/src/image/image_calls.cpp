// imagesize, getimage and putimage: rectangles of the active page to and from image blocks.
#include <graphics.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/image_block.h"
#include "platform/raster/blit.h"
#include "runtime/drawing_call.h"

namespace {

using rastelle::raster::Pixel;
namespace image = rastelle::image;

// Pixels may be accessed through a Pixel pointer only at an aligned address, and callers may hand
// in a buffer that starts anywhere.
bool pixel_aligned(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) % alignof(Pixel) == 0;
}

rastelle::raster::BlitOp blit_op(int op) {
  using rastelle::raster::BlitOp;
  // The operation number is the index, so the entries must stay in the order of those numbers.
  // There is no range check here; putimage refuses other values first.
  static constexpr BlitOp kOps[] = {BlitOp::kCopy, BlitOp::kXor, BlitOp::kOr, BlitOp::kAnd,
                                    BlitOp::kNotSource};
  return kOps[op];
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  rastelle::current_window();  // the no-current-window exit applies
  // A block too large for the header or for 32 bits is reported as size 0.
  return image::block_bytes(image::block_size(left, top, right, bottom)).value_or(0);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  const image::BlockSize size = image::block_size(left, top, right, bottom);
  rastelle::use_active_page([&](rastelle::raster::DeviceContext& page, rastelle::WindowData&) {
    // Tested before the first write, so a refused call leaves the buffer untouched. Passing
    // block_bytes also means that width and height fit the int casts below.
    if (bitmap == nullptr || !image::block_bytes(size)) return;
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    image::write_block_header(bitmap, width, height);
    auto* rows = static_cast<unsigned char*>(bitmap) + image::kBlockHeaderSize;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    // Pixels of the rectangle outside the page are not copied; they read as black.
    std::memset(rows, 0, row_bytes * height);
    if (pixel_aligned(rows)) {
      rastelle::raster::read_pixels(page, {left, top}, width, height,
                                    reinterpret_cast<Pixel*>(rows), width);
    } else {
      // Unaligned rows go through an aligned buffer. It starts at zero so that pixels outside the
      // page stay black after the copy back.
      std::vector<Pixel> copy(static_cast<std::size_t>(width) * height, 0);
      rastelle::raster::read_pixels(page, {left, top}, width, height, copy.data(), width);
      std::memcpy(rows, copy.data(), row_bytes * height);
    }
  });
}

// The whole window is marked whatever the operation, when the active page is shown.
void putimage(int left, int top, const void* bitmap, int op) {
  rastelle::draw_whole_page([&](rastelle::raster::DeviceContext& page, rastelle::WindowData&) {
    const auto layout = bitmap != nullptr ? image::read_block_header(bitmap) : std::nullopt;
    // As unsigned, a negative op becomes a huge number (-1 is 4294967295), so one comparison
    // refuses both ends of the range.
    if (!layout || static_cast<unsigned>(op) > static_cast<unsigned>(NOT_PUT)) return;
    const auto* rows = static_cast<const unsigned char*>(bitmap) + image::kBlockHeaderSize;
    std::vector<Pixel> copy;
    const Pixel* pixels = reinterpret_cast<const Pixel*>(rows);
    if (!pixel_aligned(rows)) {
      // Whole rows are copied, including pixels past the width, so the stride in the view below is
      // right for both the direct and the copied rows.
      copy.resize(static_cast<std::size_t>(layout->stride_pixels) * layout->height);
      std::memcpy(copy.data(), rows, copy.size() * sizeof(Pixel));
      pixels = copy.data();
    }
    const rastelle::raster::PixelView view{pixels, layout->width, layout->height,
                                           layout->stride_pixels};
    rastelle::raster::bit_blt(page, {left, top}, view, blit_op(op));
  });
}
