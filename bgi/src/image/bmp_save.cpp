// Writing a packed DIB as a BMP file, and freeing DIBs.
#include <dibutil.h>

#include <new>

#include "image/bmp_file_header.h"
#include "image/dib_header.h"
#include "image/handles.h"
#include "runtime/file_replace.h"

namespace rastelle::image {

std::optional<BmpLayout> prepare_bmp(std::span<std::uint8_t> block) {
  const auto header = read_dib_header(block);
  if (!header || !header->info_form || header->fields.biWidth < 0) return std::nullopt;
  const BITMAPINFOHEADER& f = header->fields;
  const bool compressed = f.biCompression == BI_RLE8 || f.biCompression == BI_RLE4;
  // Top-down DIBs (negative height) take as many bytes as bottom-up ones.
  const std::uint64_t image_size =
      compressed ? f.biSizeImage
                 : image_bytes(std::uint64_t(f.biWidth), f.biBitCount, magnitude(f.biHeight));
  if (image_size > block.size()) return std::nullopt;
  const std::uint64_t dib_size =
      std::uint64_t{kInfoHeaderSize} + palette_size(*header) + image_size;
  if (dib_size > block.size()) return std::nullopt;

  if (!compressed) {
    BITMAPINFOHEADER updated = f;
    updated.biSizeImage = static_cast<std::uint32_t>(image_size);
    ByteWriter out(block);
    write_info_header(out, updated);
  }
  BmpLayout layout;
  layout.dib_size = static_cast<std::uint32_t>(dib_size);
  BmpFileHeader file_header;
  file_header.size = kFileHeaderSize + layout.dib_size;
  file_header.bits_offset = kFileHeaderSize + kInfoHeaderSize + palette_size(*header);
  ByteWriter out(layout.file_header);
  write_file_header(out, file_header);
  return layout;
}

}  // namespace rastelle::image

using namespace rastelle::image;

uint16_t SaveDIB(HDIB dib, const char* file_name) {
  if (!dib) return DIB_SAVE_NO_DIB;
  BlockLock lock(dib);
  const std::span<std::uint8_t> block = lock.bytes();
  // A DIB that cannot be written is refused before any file is touched.
  const auto layout = prepare_bmp(block);
  if (!layout) return DIB_SAVE_BAD_DIB;
  try {
    const bool written =
        rastelle::replace_file(file_name, {layout->file_header, block.first(layout->dib_size)});
    return written ? DIB_SAVE_OK : DIB_SAVE_NO_FILE;
  } catch (const std::bad_alloc&) {  // the file names are built in strings
    return DIB_SAVE_NO_FILE;
  }
}

uint16_t DestroyDIB(HDIB dib) {
  delete dib;
  return 0;
}
