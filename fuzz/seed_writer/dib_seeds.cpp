// The seeds of the DIB file reader's fuzzer: a small file of every kind that SaveDIB writes,
// hand-made files of the kinds that the reader takes but SaveDIB never writes (top-down, 16 and
// 32 bits, RLE deltas and literals, a V5 header), and a core header, which it refuses.
#include <dibutil.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "image/dib_file.h"
#include "seed_families.h"

namespace rastelle::fuzz {
namespace {

constexpr const char* kFuzzer = "read_dib_file_fuzzer";
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A BITMAPINFOHEADER, a colour table (0x00RRGGBB entries) and the bits.
Bytes dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
          const std::vector<std::uint32_t>& table, const Bytes& pixels) {
  Bytes out;
  put32(out, 40);                                         // biSize
  put32(out, static_cast<std::uint32_t>(width));          // biWidth
  put32(out, static_cast<std::uint32_t>(height));         // biHeight
  put16(out, 1);                                          // biPlanes
  put16(out, bits);                                       // biBitCount
  put32(out, compression);                                // biCompression
  put32(out, static_cast<std::uint32_t>(pixels.size()));  // biSizeImage
  put32(out, 2835);                                       // biXPelsPerMeter
  put32(out, 2835);                                       // biYPelsPerMeter
  put32(out, static_cast<std::uint32_t>(table.size()));   // biClrUsed
  put32(out, 0);                                          // biClrImportant
  for (std::uint32_t c : table)
    put32(out, c);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// The 14-byte file header before a DIB whose pixels start `header_and_table` bytes in.
Bytes bmp(const Bytes& dib_bytes, std::uint32_t header_and_table) {
  Bytes out;
  put16(out, 0x4D42);                                             // bfType "BM"
  put32(out, static_cast<std::uint32_t>(14 + dib_bytes.size()));  // bfSize
  put16(out, 0);                                                  // bfReserved1
  put16(out, 0);                                                  // bfReserved2
  put32(out, 14 + header_and_table);                              // bfOffBits
  out.insert(out.end(), dib_bytes.begin(), dib_bytes.end());
  return out;
}

void add(SeedCorpus& corpus, const std::string& name, const Bytes& bytes) {
  corpus.add(kFuzzer, name, bytes, read_by_dib_file(bytes));
}

// A 9 x 5 picture of runs and single pixels in a few colours, so that the encoders use every
// kind of RLE code and rows end inside bytes.
HBITMAP picture() {
  HBITMAP bitmap = CreateDDB(9, 5);
  if (bitmap == nullptr) return nullptr;
  const std::uint32_t colours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  std::mt19937 random(3);
  std::uint32_t* p = DDBBits(bitmap);
  for (int i = 0; i < 45;) {
    const std::uint32_t c = colours[random() % 6];
    for (unsigned n = 1 + random() % 4; n > 0 && i < 45; --n)
      p[i++] = c;
  }
  return bitmap;
}

Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void save_kinds(SeedCorpus& corpus) {
  struct Kind {
    const char* name;
    std::uint16_t bits;
    std::uint32_t compression;
  };
  const Kind kinds[] = {{"1bit", 1, BI_RGB},   {"4bit", 4, BI_RGB},  {"8bit", 8, BI_RGB},
                        {"24bit", 24, BI_RGB}, {"rle4", 4, BI_RLE4}, {"rle8", 8, BI_RLE8}};
  const std::filesystem::path folder = corpus.folder(kFuzzer);
  HBITMAP bitmap = picture();
  if (folder.empty() || bitmap == nullptr) return corpus.fail("cannot make the DIB picture");
  for (const Kind& k : kinds) {
    HDIB d = k.bits == 24 ? BitmapToDIB(bitmap, nullptr)
                          : ChangeBitmapFormat(bitmap, k.bits, k.compression, nullptr);
    const std::filesystem::path path = folder / (std::string(k.name) + ".bmp");
    if (d == nullptr || SaveDIB(d, path.c_str()) != DIB_SAVE_OK ||
        !read_by_dib_file(file_bytes(path)))
      corpus.fail(path.string() + ": cannot save it with SaveDIB and read it back");
    DestroyDIB(d);
  }
  DeleteDDB(bitmap);
}

void hand_made(SeedCorpus& corpus) {
  add(corpus, "top_down_24.bmp",
      bmp(dib(2, -2, 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), 40));
  add(corpus, "16bit.bmp", bmp(dib(2, 1, 16, BI_RGB, {}, {0, 0x7C, 0x1F, 0}), 40));
  add(corpus, "32bit.bmp", bmp(dib(1, 2, 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 40));
  // RLE8: a run, a delta, a literal, end of line, end of picture.
  add(corpus, "rle8_delta_literal.bmp",
      bmp(dib(6, 3, 8, BI_RLE8, {0xFF0000, 0x00FF00}, {0, 2, 1, 1, 0, 3, 1, 0, 1, 0, 0, 0, 0, 1}),
          40 + 8));
  add(corpus, "rle4_literal.bmp",
      bmp(dib(5, 1, 4, BI_RLE4, {0xFF, 0xFF00, 0xFF0000}, {0, 5, 0x01, 0x21, 0x00, 0, 0, 1}),
          40 + 12));
  // A V5 header (124 bytes) with a two-entry table and one 8-bit pixel.
  Bytes v5 = dib(1, 1, 8, BI_RGB, {}, {});
  v5[0] = 124;
  v5[32] = 2;  // biClrUsed
  v5.resize(124, 0);
  v5.insert(v5.end(), {0, 0, 0, 0, 0x30, 0x20, 0x10, 0, 1, 0, 0, 0});
  add(corpus, "v5_header.bmp", bmp(v5, 124 + 8));
  // A core header (12 bytes): 1 x 1, 24 bits, one row of a pixel and its padding. The reader
  // refuses the core form: the seed of that refusal, written unchecked.
  corpus.add(kFuzzer, "core_header.bmp",
             Bytes{'B', 'M', 30, 0, 0, 0, 0, 0, 0, 0,  26, 0,    0,    0,    12,
                   0,   0,   0,  1, 0, 1, 0, 1, 0, 24, 0,  0x30, 0x20, 0x10, 0});
}

}  // namespace

bool read_by_dib_file(std::span<const std::uint8_t> bytes) {
  HDIBFILE file = image::open_memory_file(bytes);
  if (file == nullptr) return false;
  HDIB dib = ReadDIBFile(file);
  CloseDIBFile(file);
  DestroyDIB(dib);
  return dib != nullptr;
}

void write_dib_seeds(SeedCorpus& corpus) {
  save_kinds(corpus);
  hand_made(corpus);
}

}  // namespace rastelle::fuzz
