// Small builders for the DIB and BMP tests: DIB blocks and BMP files from fields, surfaces with
// known pixels, and access to a block's bytes.
#pragma once

#include <dibutil.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/byte_io.h"
#include "image/dib_header.h"
#include "image/handles.h"

namespace rastelle::image::test {

inline constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                               kWhite = 0xFFFFFF;

using Bytes = std::vector<std::uint8_t>;

inline BITMAPINFOHEADER info(std::int32_t width, std::int32_t height, std::uint16_t bits,
                             std::uint32_t compression = BI_RGB, std::uint32_t clr_used = 0,
                             std::uint32_t size_image = 0) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  h.biSizeImage = size_image;
  h.biClrUsed = clr_used;
  return h;
}

inline Bytes header_bytes(const BITMAPINFOHEADER& h) {
  Bytes out(40);
  ByteWriter w(out);
  write_info_header(w, h);
  return out;
}

// A packed DIB: the header, colour table entries (0x00RRGGBB, stored as 4 bytes) and bits.
inline Bytes dib_bytes(const BITMAPINFOHEADER& h, std::initializer_list<std::uint32_t> table,
                       const Bytes& bits) {
  Bytes out = header_bytes(h);
  for (std::uint32_t c : table) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(0);
  }
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

// A block holding exactly these bytes.
inline HDIB block_of(const Bytes& bytes) {
  HDIB dib = allocate_block(bytes.size());
  if (dib && !bytes.empty()) std::copy(bytes.begin(), bytes.end(), dib->bytes.get());
  return dib;
}

inline Bytes bytes_of(HDIB dib) {
  const auto* p = static_cast<const std::uint8_t*>(LockDIB(dib));
  Bytes out(p, p + DIBBlockSize(dib));
  UnlockDIB(dib);
  return out;
}

inline BITMAPINFOHEADER header_of(HDIB dib) {
  const Bytes bytes = bytes_of(dib);
  ByteReader r(bytes);
  return read_info_header(r);
}

// A BMP file: the 14-byte file header with the given bfOffBits (or the usual one), then the DIB.
inline Bytes bmp_file(const Bytes& dib, std::int64_t off_bits = -1) {
  Bytes out(14 + dib.size());
  ByteWriter w(out);
  const auto colours = dib.size() >= 40 ? (dib[32] | dib[33] << 8) : 0;
  w.u16(0x4D42);
  w.u32(static_cast<std::uint32_t>(14 + dib.size()));
  w.u16(0);
  w.u16(0);
  w.u32(off_bits >= 0 ? static_cast<std::uint32_t>(off_bits)
                      : static_cast<std::uint32_t>(54 + 4 * colours));
  for (std::size_t i = 0; i < dib.size(); ++i)
    out[14 + i] = dib[i];
  return out;
}

// A bitmap of the given pixels (0x00RRGGBB), rows top to bottom.
inline HBITMAP bitmap_of(int width, int height, const std::vector<std::uint32_t>& pixels) {
  HBITMAP b = CreateDDB(width, height);
  if (b && !pixels.empty()) std::copy(pixels.begin(), pixels.end(), DDBBits(b));
  return b;
}

inline std::vector<std::uint32_t> pixels_of(HBITMAP b) {
  const std::uint32_t* p = DDBBits(b);
  return std::vector<std::uint32_t>(p, p + std::size_t(DDBWidth(b)) * DDBHeight(b));
}

inline Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t u32_at(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

// A fresh folder in the test process's scratch folder, removed with the fixture.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("rastelle-dib-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

// Frees handles at the end of a test.
struct DibGuard {
  HDIB dib;
  ~DibGuard() { DestroyDIB(dib); }
};
struct BitmapGuard {
  HBITMAP bitmap;
  ~BitmapGuard() { DeleteDDB(bitmap); }
};
struct PaletteGuard {
  HPALETTE palette;
  ~PaletteGuard() { DeletePalette(palette); }
};

}  // namespace rastelle::image::test
