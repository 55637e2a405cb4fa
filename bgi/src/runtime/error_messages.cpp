// The messages of the BGI error codes.
#include <graphics.h>

namespace {

// Indexed by -code. The texts are the interface's own, spelling included.
const char* const kMessages[] = {
    "No error",
    "Graphics not installed",
    "Graphics hardware not detected",
    "Device driver not found",
    "Invalid device driver file",
    "Insufficient memory to load driver",
    "Out of memory in scan fill",
    "Out of memory in flood fill",
    "Font file not found",
    "Not enough meory to load font",
    "Invalid mode for selected driver",
    "Graphics error",
    "Graphics I/O error",
    "Invalid font file",
    "Invalid font number",
    "Invalid device number",
};

}  // namespace

char* grapherrormsg(int code) {
  if (code > grOk || code < grInvalidDeviceNum) return nullptr;
  // The classic signature returns char*; the texts are never written through it.
  return const_cast<char*>(kMessages[-code]);
}
