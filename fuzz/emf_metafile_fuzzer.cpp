// Enhanced metafiles read and played. Inputs that are not a metafile get a header record in
// front: frame 0, 0 to 99, 79 reference pixels (10 per millimetre), 16 object slots.
#include <cstddef>
#include <cstdint>

#include "metafile_fuzz_support.h"

namespace {

constexpr std::uint8_t kHeader[] = {
    1,    0,    0,    0,    88,   0,    0, 0,  // type, size
    0,    0,    0,    0,    0,    0,    0, 0,
    99,   0,    0,    0,    79,   0,    0, 0,  // bounds
    0,    0,    0,    0,    0,    0,    0, 0,
    0xDE, 0x03, 0,    0,    0x16, 0x03, 0, 0,  // frame: 990 x 790
    0x20, 0x45, 0x4D, 0x46, 0,    0,    1, 0,  // " EMF", version
    0,    0,    0,    0,    0,    0,    0, 0,  // bytes, records
    16,   0,    0,    0,    0,    0,    0, 0,
    0,    0,    0,    0,    0,    0,    0, 0,   // handles, description, palette
    0xE8, 0x03, 0,    0,    0xE8, 0x03, 0, 0,   // device: 1000 x 1000 pixels
    100,  0,    0,    0,    100,  0,    0, 0};  // 100 x 100 millimetres

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rastelle::fuzzing::read_and_play({data, size}, kHeader);
  return 0;
}
