// Sinks that change each row on its way to another sink.
#pragma once

#include <vector>

#include "image/picture.h"

namespace rastelle::image {

// Makes every pixel opaque: for formats whose fourth byte means nothing, or an alpha channel
// that a file names and leaves unused.
class OpaqueRows final : public RowSink {
 public:
  explicit OpaqueRows(RowSink& next) : next_(next) {}
  bool begin(int width, int height) override {
    row_.resize(static_cast<std::size_t>(width));
    return next_.begin(width, height);
  }
  bool wants(int y) const override { return next_.wants(y); }
  void row(int y, const raster::Pixel* pixels, int first, int step) override {
    for (std::size_t x = static_cast<std::size_t>(first); x < row_.size();
         x += static_cast<std::size_t>(step))
      row_[x] = pixels[x] | 0xFF000000u;
    next_.row(y, row_.data(), first, step);
  }

 private:
  RowSink& next_;
  std::vector<raster::Pixel> row_;
};

// Looks for a pixel whose fourth byte is not 0, and wants no more rows once it has seen one.
class AlphaSearch final : public RowSink {
 public:
  bool begin(int width, int) override {
    width_ = width;
    return true;
  }
  bool wants(int) const override { return !found_; }
  void row(int, const raster::Pixel* pixels, int first, int step) override {
    for (int x = first; x < width_ && !found_; x += step)
      found_ = (pixels[x] >> 24) != 0;
  }
  bool found() const { return found_; }

 private:
  int width_ = 0;
  bool found_ = false;
};

}  // namespace rastelle::image
