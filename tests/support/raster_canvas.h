// The raster tests' canvas: a surface with its device context, compact text art that shows a
// surface one character per pixel, and the guard that sets the fast paths for a test.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/device_context.h"
#include "platform/raster/fast_paths.h"
#include "platform/raster/surface.h"

namespace rastelle::raster::testing {

// Colours used by the text art: '.' black, '#' white, and a few letters.
inline constexpr Pixel kBlack = 0x00000000;
inline constexpr Pixel kWhite = 0x00FFFFFF;
inline constexpr Pixel kRed = 0x00FF0000;
inline constexpr Pixel kGreen = 0x0000FF00;
inline constexpr Pixel kBlue = 0x000000FF;

inline const std::map<char, Pixel>& default_legend() {
  static const std::map<char, Pixel> legend{
      {'.', kBlack}, {'#', kWhite}, {'r', kRed}, {'g', kGreen}, {'b', kBlue}};
  return legend;
}

// A surface of the given size filled with one colour, and a device context drawing on it.
struct Canvas {
  Surface surface;
  DeviceContext dc;

  Canvas(int width, int height, Pixel fill = kBlack) {
    surface.allocate(width, height);
    dc.surface = &surface;
    clear(fill);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Pixel& at(int x, int y) { return surface.row(y)[x]; }
  Pixel at(int x, int y) const { return surface.row(y)[x]; }
  void clear(Pixel fill = kBlack) {
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        surface.row(y)[x] = fill;
  }
  std::vector<Pixel> pixels() const {
    return std::vector<Pixel>(surface.data(), surface.data() + surface.width() * surface.height());
  }
  std::int64_t count(Pixel p) const {
    std::int64_t n = 0;
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        n += at(x, y) == p;
    return n;
  }
};

// Rows of the surface joined by '\n', one legend character per pixel ('?' for other colours).
inline std::string art(const Surface& s, const std::map<char, Pixel>& legend = default_legend()) {
  std::string out;
  for (int y = 0; y < s.height(); ++y) {
    if (y > 0) out += '\n';
    for (int x = 0; x < s.width(); ++x) {
      char c = '?';
      for (const auto& [ch, colour] : legend) {
        if (colour == s.row(y)[x]) {
          c = ch;
          break;
        }
      }
      out += c;
    }
  }
  return out;
}

// Paints text art (rows separated by '\n') onto the surface from its top-left corner.
inline void paint(Surface& s, const std::string& text,
                  const std::map<char, Pixel>& legend = default_legend()) {
  int x = 0, y = 0;
  for (char c : text) {
    if (c == '\n') {
      ++y;
      x = 0;
      continue;
    }
    s.row(y)[x++] = legend.at(c);
  }
}

// Sets the fast paths on or off for its lifetime, then restores the previous setting (also
// when an assertion ends the test early).
class FastPathSetting {
 public:
  explicit FastPathSetting(bool enabled) : saved_(fast_paths_enabled()) {
    set_fast_paths_enabled(enabled);
  }
  ~FastPathSetting() { set_fast_paths_enabled(saved_); }
  FastPathSetting(const FastPathSetting&) = delete;
  FastPathSetting& operator=(const FastPathSetting&) = delete;

 private:
  bool saved_;
};

inline void fill_random(Surface& s, std::uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      s.row(y)[x] = rng();
}

}  // namespace rastelle::raster::testing
