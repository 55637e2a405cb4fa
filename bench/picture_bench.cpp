// readimagefile of a 1920 x 1080 JPEG and PNG stretched to 640 x 480, side by side with the
// decoding library alone reading the same file into memory: what the stretch and the page add.
#include <benchmark/benchmark.h>
#include <graphics.h>

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_window.h"

namespace {

// Both the generated picture and the decode buffers are sized from these constants, so the library
// cases rely on the files having exactly this width and height.
constexpr int kWidth = 1920, kHeight = 1080;

// A picture with smooth gradients and fine detail, so that both encoders work as on a photo.
std::vector<std::uint8_t> rgb_picture() {
  std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
  std::uint32_t noise = 12345;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives both encoders the same
      // picture. The shifts below take the high bits because the low bits of such a generator
      // repeat quickly.
      noise = noise * 1664525u + 1013904223u;
      const double wave = std::sin(x * 0.01) * std::cos(y * 0.013);
      std::uint8_t* p = &rgb[(std::size_t(y) * kWidth + x) * 3];
      // The wave stays within -1..1 and the noise adds 0..7, so the value lies between 28 and 235
      // and fits the byte.
      p[0] = static_cast<std::uint8_t>(128 + 100 * wave + (noise >> 29));
      p[1] = static_cast<std::uint8_t>(x * 255 / kWidth);
      // Division binds tighter than ^, so the noise (0..3) flips only the two lowest bits of a
      // 0..254 gradient, which cannot pass 255.
      p[2] = static_cast<std::uint8_t>(y * 255 / kHeight ^ (noise >> 30));
    }
  return rgb;
}

// The process id keeps benchmark processes running at the same time from sharing a file.
std::string bench_file(const char* suffix) {
  return (std::filesystem::temp_directory_path() /
          ("rastelle-bench-" + std::to_string(::getpid()) + suffix))
      .string();
}

const std::string& jpeg_path() {
  // The static initialiser encodes the picture once, on the first call; later calls only return
  // the path.
  static const std::string path = [] {
    const auto rgb = rgb_picture();
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager is set before the create call, which can already report errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    const std::string p = bench_file(".jpg");
    std::FILE* f = std::fopen(p.c_str(), "wb");
    jpeg_stdio_dest(&c, f);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; they also reset the quality, so
    // that is set after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(&rgb[std::size_t(c.next_scanline) * kWidth * 3]);
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return p;
  }();
  return path;
}

const std::string& png_path() {
  static const std::string path = [] {
    const auto rgb = rgb_picture();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    const std::string p = bench_file(".png");
    // A row stride of 0 means tightly packed rows, as rgb_picture lays them out.
    png_image_write_to_file(&image, p.c_str(), 0, rgb.data(), 0, nullptr);
    return p;
  }();
  return path;
}

std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ReadJpeg1080_ours(benchmark::State& state) {
  // Taken before the loop so that encoding the picture is not timed.
  const std::string& path = jpeg_path();
  BENCH_OPEN_WINDOW(state);
  for (auto _ : state)
    readimagefile(path.c_str(), 0, 0, 639, 479);
  state.SetItemsProcessed(state.iterations());
}

// The library alone: the file read into memory and decoded into 32-bit pixels.
void BM_ReadJpeg1080_libjpeg(benchmark::State& state) {
  const std::string& path = jpeg_path();
  std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    // The file is read again in each iteration because readimagefile also starts from a path.
    const auto bytes = read_all(path);
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    // The decoder reads straight from this buffer, so bytes must live until decompression ends.
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    // jpeg_read_header picks a default output format, so the four-byte one is chosen after it and
    // before decompression starts.
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = &pixels[std::size_t(d.output_scanline) * kWidth * 4];
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadPng1080_ours(benchmark::State& state) {
  const std::string& path = png_path();
  BENCH_OPEN_WINDOW(state);
  for (auto _ : state)
    readimagefile(path.c_str(), 0, 0, 639, 479);
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadPng1080_libpng(benchmark::State& state) {
  const std::string& path = png_path();
  std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    const auto bytes = read_all(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    // Beginning the read fills in the format found in the file; replacing it afterwards requests
    // four-byte pixels, matching the buffer.
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    png_image_free(&image);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Without UseRealTime, the item rates of these cases rest on the benchmark thread's CPU time.
BENCHMARK(BM_ReadJpeg1080_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpeg1080_libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPng1080_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPng1080_libpng)->Unit(benchmark::kMillisecond);
