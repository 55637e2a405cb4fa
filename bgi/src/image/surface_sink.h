// The sink that keeps a whole picture: every row delivered lands in a surface of the picture's
// size, and rows that never come stay 0 (transparent black).
#pragma once

#include "image/picture.h"
#include "platform/raster/surface.h"

namespace rastelle::image {

class SurfaceSink final : public RowSink {
 public:
  explicit SurfaceSink(raster::Surface& surface) : surface_(surface) {}

  bool begin(int width, int height) override { return surface_.allocate(width, height); }
  bool wants(int) const override { return true; }
  void row(int y, const raster::Pixel* pixels, int first, int step) override {
    if (y < 0 || y >= surface_.height()) return;
    raster::Pixel* out = surface_.row(y);
    for (int x = first; x < surface_.width(); x += step)
      out[x] = pixels[x];
  }

 private:
  raster::Surface& surface_;
};

}  // namespace rastelle::image
