// Helpers for the raster tests: a surface with its device context, and compact text art that
// shows a surface's pixels one character each.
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

struct Canvas {
  Surface surface;
  DeviceContext dc;
  Canvas(int width, int height, Pixel fill = kBlack) {
    surface.allocate(width, height);
    dc.surface = &surface;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        surface.row(y)[x] = fill;
  }
  Canvas(const Canvas&) = delete;
  Pixel& at(int x, int y) { return surface.row(y)[x]; }
  std::vector<Pixel> pixels() const {
    return std::vector<Pixel>(surface.data(), surface.data() + surface.width() * surface.height());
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

// Turns the fast paths on or off for the life of the object, and back on after, so that a
// failed assertion leaves the next test with the default.
class FastPaths {
 public:
  explicit FastPaths(bool enabled) { set_fast_paths_enabled(enabled); }
  ~FastPaths() { set_fast_paths_enabled(true); }
  FastPaths(const FastPaths&) = delete;
  FastPaths& operator=(const FastPaths&) = delete;
};

inline void fill_random(Surface& s, std::uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      s.row(y)[x] = rng();
}

}  // namespace rastelle::raster::testing
