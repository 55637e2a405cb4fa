// The drawing tests' window: the headless window fixture at 320 x 240.
#pragma once

#include <graphics.h>

#include "draw/colour_model.h"
#include "support/headless_window.h"

namespace rastelle::test {

using namespace rastelle::testing;

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

// The RGB value of a colour value, as the raster layer's type.
inline raster::Rgb rgb_of(int colour) {
  return static_cast<raster::Rgb>(converttorgb(colour));
}

class DrawTest : public HeadlessWindowTest {
 protected:
  DrawTest() : HeadlessWindowTest(kWidth, kHeight, "draw test") {}
};

}  // namespace rastelle::test
