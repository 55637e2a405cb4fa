// Windows metafiles, placeable or plain, read and played. Inputs that are not a metafile get a
// placeable header (bounds 0, 0 to 100, 80) and a metafile header of 16 objects in front.
#include <cstddef>
#include <cstdint>

#include "metafile_fuzz_support.h"

namespace {

constexpr std::uint8_t kHeader[] = {
    // placeable: key, handle, bounds 0 0 100 80, 96 units per inch, reserved, checksum
    0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 80, 0, 96, 0, 0, 0, 0, 0, 0x79, 0xCE,
    // metafile: on disk, 9 words, version 3, size, 16 objects, largest record, no members
    2, 0, 9, 0, 0, 3, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rastelle::fuzzing::read_and_play({data, size}, kHeader);
  return 0;
}
