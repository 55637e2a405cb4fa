// Picture files for the tests, made with the same libraries the decoders use (or, for BMP and
// icon containers, byte by byte): every fixture is written by the tests themselves.
#pragma once

#include <cstddef>
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rastelle::image::test {

using Bytes = std::vector<std::uint8_t>;

// Pixels for the fixtures: 0xAARRGGBB, rows top to bottom.
struct Rgba {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline Rgba make_rgba(int width, int height, const std::function<std::uint32_t(int, int)>& f) {
  Rgba out{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.pixels.push_back(f(x, y));
  return out;
}

// Four opaque quadrants: red, green / blue, white.
inline Rgba quadrants(int width, int height) {
  return make_rgba(width, height, [=](int x, int y) -> std::uint32_t {
    const bool right = x >= width / 2, bottom = y >= height / 2;
    if (!bottom) return right ? 0xFF00FF00u : 0xFFFF0000u;
    return right ? 0xFFFFFFFFu : 0xFF0000FFu;
  });
}

inline Bytes png_of(const Rgba& p, bool with_alpha = true) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.width);
  image.height = static_cast<png_uint_32>(p.height);
  image.format = with_alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<std::uint8_t> in;
  for (std::uint32_t v : p.pixels) {
    in.push_back(v & 0xFF);
    in.push_back((v >> 8) & 0xFF);
    in.push_back((v >> 16) & 0xFF);
    if (with_alpha) in.push_back(v >> 24);
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, in.data(), 0, nullptr))
    throw std::runtime_error("png size");
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, in.data(), 0, nullptr))
    throw std::runtime_error("png write");
  out.resize(size);
  return out;
}

// How png_of and png_pattern_of store a picture: any colour type and bit depth that PNG allows,
// Adam7 interlacing, gAMA and sRGB chunks, and transparency as a tRNS chunk.
struct PngLayout {
  int colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  int bit_depth = 8;
  bool interlaced = false;
  double gamma = 0;  // no gAMA chunk when 0
  // Grey and RGB layouts: the colour (0x00RRGGBB, before its reduction to the depth) that a
  // tRNS chunk makes transparent. None when negative. (A palette's tRNS chunk holds the alpha of
  // its entries, which the picture gives.)
  std::int64_t colour_key = -1;
  bool srgb = false;  // an sRGB chunk
};

inline void png_append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// The parts of a PNG file that write_png writes, prepared beforehand: libpng reports errors by
// longjmp, which must skip no destructor. Each row holds its samples at the layout's depth,
// packed as PNG packs them (png_pack_row); rows may share their bytes.
struct PngParts {
  png_uint_32 width = 0, height = 0;
  std::vector<png_bytep> rows;
  std::vector<png_color> palette;
  std::vector<png_byte> palette_alpha;  // the first entries' alpha; no tRNS chunk when empty
  bool keyed = false;
  png_color_16 key{};
};

// The one PNG writer of the fixtures: the parts in the layout, through libpng's own writer.
// False when libpng fails.
inline bool write_png(Bytes& out, const PngLayout& layout, PngParts& parts) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, png_append, nullptr);
  png_set_IHDR(png, info, parts.width, parts.height, layout.bit_depth, layout.colour_type,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!parts.palette.empty())
    png_set_PLTE(png, info, parts.palette.data(), static_cast<int>(parts.palette.size()));
  if (!parts.palette_alpha.empty())
    png_set_tRNS(png, info, parts.palette_alpha.data(),
                 static_cast<int>(parts.palette_alpha.size()), nullptr);
  if (parts.keyed) png_set_tRNS(png, info, nullptr, 0, &parts.key);
  if (layout.gamma > 0) png_set_gAMA(png, info, layout.gamma);
  if (layout.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  png_write_image(png, parts.rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The samples of a pixel in a colour type: one palette index, or grey or RGB and then alpha.
inline int png_channels(int colour_type) {
  if (colour_type == PNG_COLOR_TYPE_PALETTE) return 1;
  return ((colour_type & PNG_COLOR_MASK_COLOR) != 0 ? 3 : 1) +
         ((colour_type & PNG_COLOR_MASK_ALPHA) != 0 ? 1 : 0);
}

// An 8-bit level at a depth: 16 bits repeat it, depths below 8 keep its high bits.
inline std::uint32_t png_level(std::uint32_t v8, int depth) {
  return depth == 16 ? v8 * 257 : depth < 8 ? v8 >> (8 - depth) : v8;
}

// The grey level of a colour (0x..RRGGBB).
inline std::uint32_t png_luminance(std::uint32_t v) {
  return (((v >> 16) & 0xFF) * 299 + ((v >> 8) & 0xFF) * 587 + (v & 0xFF) * 114) / 1000;
}

// A row of `width` pixels' samples at the depth, packed: 16 bits big-endian, depths below 8 from
// the high bit of each byte.
inline std::vector<png_byte> png_pack_row(const std::vector<std::uint32_t>& samples, int width,
                                          int channels, int depth) {
  std::vector<png_byte> row((std::size_t(width) * channels * depth + 7) / 8, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (depth == 16) {
      row[2 * i] = static_cast<png_byte>(samples[i] >> 8);
      row[2 * i + 1] = static_cast<png_byte>(samples[i]);
    } else {
      const std::size_t bit = i * depth;
      row[bit / 8] |= static_cast<png_byte>(samples[i] << (8 - depth - bit % 8));
    }
  }
  return row;
}

// A palette of 0xAARRGGBB entries as parts: the entries, and their alpha up to the last one that
// is not opaque (none when all are).
inline void png_palette_parts(const std::vector<std::uint32_t>& colours, PngParts& parts) {
  std::size_t last_translucent = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t c = colours[i];
    parts.palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                      static_cast<png_byte>(c)});
    if ((c >> 24) != 0xFF) last_translucent = i + 1;
  }
  for (std::size_t i = 0; i < last_translucent; ++i)
    parts.palette_alpha.push_back(static_cast<png_byte>(colours[i] >> 24));
}

// The layout's colour key as parts, in a grey or RGB layout (one without alpha) that has one.
inline void png_key_parts(const PngLayout& layout, PngParts& parts) {
  if (layout.colour_type == PNG_COLOR_TYPE_PALETTE ||
      (layout.colour_type & PNG_COLOR_MASK_ALPHA) != 0 || layout.colour_key < 0)
    return;
  const auto key = static_cast<std::uint32_t>(layout.colour_key);
  const int depth = layout.bit_depth;
  parts.keyed = true;
  parts.key.gray = static_cast<png_uint_16>(png_level(png_luminance(key), depth));
  parts.key.red = static_cast<png_uint_16>(png_level((key >> 16) & 0xFF, depth));
  parts.key.green = static_cast<png_uint_16>(png_level((key >> 8) & 0xFF, depth));
  parts.key.blue = static_cast<png_uint_16>(png_level(key & 0xFF, depth));
}

// The picture in the given layout. Grey layouts keep each pixel's luminance; depths below 8
// keep the high bits of each sample; palette layouts hold the picture's distinct colours (at
// most 2^depth) and their alpha in a tRNS chunk when any is not opaque.
inline Bytes png_of(const Rgba& p, const PngLayout& layout) {
  const int type = layout.colour_type, depth = layout.bit_depth;
  const bool palette = type == PNG_COLOR_TYPE_PALETTE;
  const bool grey = (type & PNG_COLOR_MASK_COLOR) == 0;
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0;

  PngParts parts;
  parts.width = static_cast<png_uint_32>(p.width);
  parts.height = static_cast<png_uint_32>(p.height);
  std::vector<std::uint32_t> colours;  // the palette, 0xAARRGGBB
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(p.height));
  for (int y = 0; y < p.height; ++y) {
    std::vector<std::uint32_t> samples;
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t v = p.at(x, y);
      if (palette) {
        auto found = std::find(colours.begin(), colours.end(), v);
        if (found == colours.end()) found = colours.insert(colours.end(), v);
        samples.push_back(static_cast<std::uint32_t>(found - colours.begin()));
        continue;
      }
      if (grey) {
        samples.push_back(png_level(png_luminance(v), depth));
      } else {
        for (int shift : {16, 8, 0})
          samples.push_back(png_level((v >> shift) & 0xFF, depth));
      }
      if (alpha) samples.push_back(png_level(v >> 24, depth));
    }
    rows[std::size_t(y)] = png_pack_row(samples, p.width, png_channels(type), depth);
    parts.rows.push_back(rows[std::size_t(y)].data());
  }
  if (palette) {
    if (colours.size() > (std::size_t{1} << depth)) throw std::runtime_error("png palette size");
    png_palette_parts(colours, parts);
  }
  png_key_parts(layout, parts);
  Bytes out;
  if (!write_png(out, layout, parts)) throw std::runtime_error("png write");
  return out;
}

// The colour key that names the pattern's frequent sample (a third of the range at every depth).
inline constexpr std::int64_t kPatternKey = 0x555555;

// A PNG in any layout, its samples a fixed pattern of (x, y): levels that differ from pixel to
// pixel, a third of the depth's range at every fifth pixel along the diagonals (kPatternKey
// keys it), and alpha opaque, transparent and between. A palette holds every entry the depth
// allows, each with an alpha level of its own (a tRNS chunk) when `translucent_palette`, else
// opaque.
inline Bytes png_pattern_of(int width, int height, const PngLayout& layout,
                            bool translucent_palette = false) {
  const int type = layout.colour_type, depth = layout.bit_depth;
  const int max = (1 << depth) - 1;
  const int channels = png_channels(type);
  PngParts parts;
  parts.width = static_cast<png_uint_32>(width);
  parts.height = static_cast<png_uint_32>(height);
  if (type == PNG_COLOR_TYPE_PALETTE) {
    const auto byte = [](int v) { return static_cast<std::uint32_t>(v) & 0xFF; };
    std::vector<std::uint32_t> colours;
    for (int i = 0; i <= max; ++i)
      colours.push_back((translucent_palette ? byte(i * 97) : 0xFF) << 24 |
                        byte(i * 73 + 11) << 16 | byte(i * 151) << 8 | byte(255 - i * 29));
    png_palette_parts(colours, parts);
  }
  png_key_parts(layout, parts);

  auto sample = [&](int x, int y, int c) -> std::uint32_t {
    if (c == channels - 1 && (type & PNG_COLOR_MASK_ALPHA) != 0) {
      // Opaque, transparent and levels between.
      if (x % 7 == 0) return static_cast<std::uint32_t>(max);
      if (x % 7 == 1) return 0;
      return static_cast<std::uint32_t>((x * 2311 + y * 977) % (max + 1));
    }
    if ((x + y) % 5 == 0) return static_cast<std::uint32_t>(max / 3);  // the keyed sample
    return static_cast<std::uint32_t>(((x * 53 + y * 31 + c * 97) ^ (x * y)) & max);
  };
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint32_t> samples;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        samples.push_back(sample(x, y, c));
    rows[std::size_t(y)] = png_pack_row(samples, width, channels, depth);
    parts.rows.push_back(rows[std::size_t(y)].data());
  }
  Bytes out;
  if (!write_png(out, layout, parts)) throw std::runtime_error("png write");
  return out;
}

// The colour layouts of jpeg_of: YCbCr (baseline or progressive), greyscale, CMYK as Adobe
// applications store it (inverted, with their marker), the same as YCCK, CMYK without the
// marker (not inverted), and RGB planes without the YCbCr transform.
enum class JpegKind { kBaseline, kProgressive, kGrey, kCmyk, kYcck, kPlainCmyk, kRgb };

// Further choices of how jpeg_of codes the picture.
struct JpegOptions {
  bool progressive = false;  // as kProgressive does, for any colour layout
  bool subsampled = false;   // the second and third planes at half resolution each way
  int restart_interval = 0;  // a restart marker every this many blocks; none when 0
  bool arithmetic = false;   // arithmetic coding instead of Huffman tables
  bool optimised = false;    // Huffman tables made for the picture
};

// A JPEG of width x height pixels, pixel(x, y) giving each (0x..RRGGBB), so that a large picture
// need not be held.
inline Bytes jpeg_of(int width, int height, const std::function<std::uint32_t(int, int)>& pixel,
                     JpegKind kind, int quality = 95, const JpegOptions& options = {}) {
  const bool cmyk =
      kind == JpegKind::kCmyk || kind == JpegKind::kYcck || kind == JpegKind::kPlainCmyk;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = kind == JpegKind::kGrey ? 1 : cmyk ? 4 : 3;
  c.in_color_space = kind == JpegKind::kGrey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  if (kind == JpegKind::kYcck) jpeg_set_colorspace(&c, JCS_YCCK);
  if (kind == JpegKind::kRgb) jpeg_set_colorspace(&c, JCS_RGB);
  if (kind == JpegKind::kPlainCmyk) c.write_Adobe_marker = FALSE;
  jpeg_set_quality(&c, quality, TRUE);
  if (kind == JpegKind::kProgressive || options.progressive) jpeg_simple_progression(&c);
  c.restart_interval = static_cast<unsigned>(options.restart_interval);
  c.arith_code = options.arithmetic ? TRUE : FALSE;
  c.optimize_coding = options.optimised ? TRUE : FALSE;
  // Colour planes at full resolution unless asked, so that the quadrants' colours survive
  // exactly enough.
  for (int i = 0; i < c.num_components; ++i)
    c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor =
        options.subsampled && i == 0 ? 2 : 1;
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * c.input_components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, y);
      const unsigned r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
      JSAMPLE* out = row.data() + std::size_t(x) * c.input_components;
      if (kind == JpegKind::kGrey) {
        out[0] = static_cast<JSAMPLE>((r * 299 + g * 587 + b * 114) / 1000);
      } else if (cmyk) {
        // Stored inverted, as Adobe applications do (their marker says so): 255 is no ink.
        // Without the marker, 255 is full ink.
        const unsigned k = 255 - std::max({r, g, b});
        auto ink = [&](unsigned level) {
          return k == 255 ? 0u : (255 - level - k) * 255 / (255 - k);
        };
        const unsigned flip = kind == JpegKind::kPlainCmyk ? 0 : 255;
        out[0] = static_cast<JSAMPLE>(flip ^ ink(r));
        out[1] = static_cast<JSAMPLE>(flip ^ ink(g));
        out[2] = static_cast<JSAMPLE>(flip ^ ink(b));
        out[3] = static_cast<JSAMPLE>(flip ^ k);
      } else {
        out[0] = static_cast<JSAMPLE>(r);
        out[1] = static_cast<JSAMPLE>(g);
        out[2] = static_cast<JSAMPLE>(b);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
  return out;
}

inline Bytes jpeg_of(const Rgba& p, JpegKind kind, int quality = 95,
                     const JpegOptions& options = {}) {
  return jpeg_of(
      p.width, p.height, [&p](int x, int y) { return p.at(x, y); }, kind, quality, options);
}

// A GIF of indexed pixels with a palette (0x00RRGGBB); transparent >= 0 names the transparent
// index. The frame may sit inside a larger logical screen.
struct GifSpec {
  int screen_width = 0, screen_height = 0;
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint32_t> palette;  // a power of two entries
  std::vector<std::uint8_t> indexes;   // width x height
  int transparent = -1;
  bool interlace = false;
  bool local_palette = false;  // the palette goes with the frame; the screen has none
  int frames = 1;              // the frame written this many times, each after its control block
  std::string comment{};       // a comment extension before the first frame, when not empty
};

inline int gif_append(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

inline Bytes gif_of(const GifSpec& s) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gif_append, &error);
  if (gif == nullptr) throw std::runtime_error("gif open");
  std::vector<GifColorType> colours;
  for (std::uint32_t c : s.palette)
    colours.push_back(GifColorType{static_cast<GifByteType>(c >> 16),
                                   static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, s.screen_width, s.screen_height, 8, 0, s.local_palette ? nullptr : map);
  if (!s.comment.empty()) EGifPutComment(gif, s.comment.c_str());
  std::vector<GifPixelType> line(s.width);
  // Interlaced frames are written in the four passes' row order.
  std::vector<int> order;
  if (s.interlace) {
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < s.height; y += step[pass])
        order.push_back(y);
  } else {
    for (int y = 0; y < s.height; ++y)
      order.push_back(y);
  }
  for (int frame = 0; frame < s.frames; ++frame) {
    if (s.transparent >= 0) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
      gcb.TransparentColor = s.transparent;
      GifByteType ext[4];
      const std::size_t n = EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    }
    EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, s.interlace,
                     s.local_palette ? map : nullptr);
    for (int y : order) {
      for (int x = 0; x < s.width; ++x)
        line[x] = s.indexes[std::size_t(y) * s.width + x];
      EGifPutLine(gif, line.data(), s.width);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// The 40-byte info header (or a longer one, zero-filled past the masks it carries).
inline Bytes dib_header(std::uint32_t size, std::int32_t width, std::int32_t height,
                        std::uint16_t bits, std::uint32_t compression,
                        std::vector<std::uint32_t> masks = {}, std::uint32_t clr_used = 0) {
  Bytes h;
  put32(h, size);
  put32(h, static_cast<std::uint32_t>(width));
  put32(h, static_cast<std::uint32_t>(height));
  put16(h, 1);
  put16(h, bits);
  put32(h, compression);
  put32(h, 0);  // biSizeImage
  put32(h, 2835);
  put32(h, 2835);
  put32(h, clr_used);
  put32(h, 0);
  if (size > 40)
    for (std::uint32_t m : masks)
      put32(h, m);
  h.resize(size, 0);
  return h;
}

// A BMP file: file header, then the DIB parts, bits at the offset the parts give.
inline Bytes bmp_of(const Bytes& header_and_tables, const Bytes& bits) {
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  put32(out, static_cast<std::uint32_t>(14 + header_and_tables.size() + bits.size()));
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(14 + header_and_tables.size()));
  out.insert(out.end(), header_and_tables.begin(), header_and_tables.end());
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

// An icon or cursor file of the given entries (each a PNG file or a DIB with its mask).
inline Bytes icon_of(const std::vector<Bytes>& entries, std::uint16_t type = 1) {
  Bytes out;
  put16(out, 0);
  put16(out, type);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const Bytes& e : entries) {
    out.insert(out.end(), {0, 0, 0, 0});  // the directory's size fields are not relied on
    put16(out, type == 2 ? 3 : 1);        // planes, or a cursor's hot spot x
    put16(out, type == 2 ? 5 : 32);       // bit count, or hot spot y
    put32(out, static_cast<std::uint32_t>(e.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(e.size());
  }
  for (const Bytes& e : entries)
    out.insert(out.end(), e.begin(), e.end());
  return out;
}

}  // namespace rastelle::image::test
