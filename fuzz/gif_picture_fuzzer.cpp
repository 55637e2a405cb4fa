// Feeds arbitrary bytes to the GIF decoder (giflib, the first frame, interlacing, transparency) and
// draws what it gives. Any input must give a picture or nothing: no crash, no hang, no allocation
// beyond the cap.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  rastelle::fuzz::draw(rastelle::image::decode_gif_picture(bytes, rastelle::fuzz::kMaxPixels));
  rastelle::fuzz::draw_staged(bytes, rastelle::image::decode_gif_rows);
  return 0;
}
