// Feeds arbitrary bytes to ReadDIBFile as a file, then converts what it accepts, so that the
// decoders, the palette builder and the encoders see hostile DIBs too.
#include <dibutil.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/dib_file.h"

namespace {

// Pictures larger than this are valid but only cost time to convert.
constexpr std::int64_t kLargestPictureToConvert = std::int64_t{1} << 12;

void convert(HDIB dib) {
  const void* bytes = LockDIB(dib);
  const std::int64_t area = std::int64_t{DIBWidth(bytes)} * DIBHeight(bytes);
  UnlockDIB(dib);
  if (area < -kLargestPictureToConvert || area > kLargestPictureToConvert) return;

  HPALETTE palette = CreateDIBPalette(dib);
  HBITMAP bitmap = DIBToBitmap(dib, palette);
  if (bitmap) {
    // Back into an encoded DIB and out again: the encoders and the RLE decoder on their own
    // output.
    HDIB rle = ChangeBitmapFormat(bitmap, 0, BI_RLE4, palette);
    HBITMAP again = DIBToBitmap(rle, nullptr);
    DeleteDDB(again);
    DestroyDIB(rle);
    HDIB back = BitmapToDIB(bitmap, nullptr);
    DestroyDIB(back);
  }
  HDIB changed = ChangeDIBFormat(dib, 8, BI_RLE8);
  DestroyDIB(changed);
  DeleteDDB(bitmap);
  DeletePalette(palette);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HDIBFILE file = rastelle::image::open_memory_file(std::span<const std::uint8_t>(data, size));
  if (!file) return 0;
  if (HDIB dib = ReadDIBFile(file)) {
    convert(dib);
    DestroyDIB(dib);
  }
  CloseDIBFile(file);
  return 0;
}
