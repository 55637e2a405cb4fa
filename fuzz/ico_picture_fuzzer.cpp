// Feeds arbitrary bytes to the icon and cursor decoder (the container, DIB entries with masks, PNG
// entries) and draws what it gives. Any input must give a picture or nothing: no crash, no hang, no
// allocation beyond the cap.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  rastelle::fuzz::draw(rastelle::image::decode_icon_picture(bytes, rastelle::fuzz::kMaxPixels));
  rastelle::fuzz::draw_staged(bytes, rastelle::image::decode_icon_rows);
  return 0;
}
