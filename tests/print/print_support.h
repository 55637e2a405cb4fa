// Helpers of the printing tests: running the PDF tools and reading what they give.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <png.h>
#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/printers.h"
#include "support/xvfb.h"

namespace rastelle::testing {

// Runs a program with its standard output into `out_path`; its exit status, or -1.
inline int run_to_file(const std::vector<std::string>& args, const std::string& out_path) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// No printer chosen, neither by an earlier print nor by the environment (RASTELLE_PRINTER,
// PRINTER, LPDEST).
inline void forget_printer_choice() {
  unsetenv("RASTELLE_PRINTER");
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  desktop::printer_settings().set(desktop::PrinterChoice{});
}

inline std::string temp_dir() {
  char pattern[] = "/tmp/rastelle-print-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made != nullptr ? made : "/tmp";
}

// The page count in pdfinfo's report, or -1.
inline int pdf_pages(const std::string& info) {
  const std::size_t at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  return std::atoi(info.c_str() + at + 6);
}

// The size of page 1 of a PDF in points, as pdfinfo reports it; false when it cannot be read.
inline bool pdf_page_size(const std::string& pdf, const std::string& dir, double& width,
                          double& height) {
  const std::string info = dir + "/pdfinfo.txt";
  if (run_to_file({"pdfinfo", pdf}, info) != 0) return false;
  const std::string text = read_file(info);
  const std::size_t at = text.find("Page size:");
  return at != std::string::npos &&
         std::sscanf(text.c_str() + at, "Page size: %lf x %lf", &width, &height) == 2;
}

// An RGB picture read from a PNG file.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool white(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] > 250 && rgb[i + 1] > 250 && rgb[i + 2] > 250;
  }
  bool red(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] > 200 && rgb[i + 1] < 60 && rgb[i + 2] < 60;
  }
};

inline bool read_png(const std::string& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// The bounding box of the red pixels of a picture: left, top, width, height (0s when none).
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};
// With `any_ink`, of every pixel that is not white, from row `from_y` down.
inline Box red_box(const Picture& p, bool any_ink = false, int from_y = 0) {
  int l = p.width, t = p.height, r = -1, b = -1;
  for (int y = from_y; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (any_ink ? !p.white(x, y) : p.red(x, y)) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  if (r < 0) return {};
  return {l, t, r - l + 1, b - t + 1};
}

// Renders page 1 of a PDF at 600 dpi with cairo (which puts a picture exactly on the pixels
// its edges name), its top-left crop_width x crop_height pixels, and finds its red picture.
inline bool red_box_of_pdf(const std::string& pdf, const std::string& dir, Box& box,
                           bool any_ink = false, int from_y = 0, int crop_width = 4960,
                           int crop_height = 3900) {
  const std::string base = dir + "/page";
  if (run_program({"pdftocairo", "-png", "-r", "600", "-f", "1", "-l", "1", "-x", "0", "-y", "0",
                   "-W", std::to_string(crop_width), "-H", std::to_string(crop_height),
                   "-singlefile", pdf, base}) != 0)
    return false;
  Picture picture;
  if (!read_png(base + ".png", picture)) return false;
  box = red_box(picture, any_ink, from_y);
  std::remove((base + ".png").c_str());
  return true;
}

}  // namespace rastelle::testing
