/*
 * Builds a one-page PDF in memory from a title and a captured picture. Positions arrive in printer
 * pixels measured down from the printable area's corner; they are turned into points and flipped,
 * since PDF measures up from the bottom of the page. The drawing commands are gathered first, then
 * the numbered objects are written in order while their byte offsets are recorded for the closing
 * table. An empty result means that the page could not be made.
 */
#include "platform/desktop/web/page_pdf.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace rastelle::desktop::web {
namespace {

constexpr double kTitlePoints = 12.0;
constexpr double kHelveticaAscent = 0.718;  // of the font's size

// The Unicode letters of Windows-1252's bytes 0x80 to 0x9F (0: none).
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF have the same codes in both sets; the rest is looked up, so the euro sign
// 0x20AC, at index 0, becomes 0x80.
unsigned char windows_1252(char32_t letter) {
  if (letter < 0x80 || (letter >= 0xA0 && letter <= 0xFF))
    return static_cast<unsigned char>(letter);
  for (int i = 0; i < 32; ++i)
    if (kWindows1252High[i] == letter && letter != 0) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

// The title (UTF-8) as a PDF string of Windows-1252 bytes, with its brackets.
std::string pdf_text(std::string_view utf8) {
  std::string out = "(";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask 0x1F,
    // leaving 3; the next byte adds 0x29, giving 0xE9. A sequence cut off by the end of the text
    // uses the bytes there are.
    char32_t letter = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      letter = (letter << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    const unsigned char byte = windows_1252(letter);
    // Unescaped, a bracket or backslash could end the string early or change its meaning.
    if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
    if (byte < 0x20) {
      out += '?';
      continue;
    }
    out += static_cast<char>(byte);
  }
  return out + ")";
}

// Fixed notation, because PDF numbers have no exponent form; infinities and NaN are written as 0.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", std::isfinite(value) ? value : 0.0);
  return text;
}

// The capture's pixels as deflated RGB rows, top row first; empty when memory is short.
std::string deflated_rgb(const raster::Surface& capture) {
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(capture.width()) * capture.height() * 3);
  for (int y = 0; y < capture.height(); ++y)
    for (int x = 0; x < capture.width(); ++x) {
      const raster::Pixel p = capture.row(y)[x];  // 0x..RRGGBB
      rgb.push_back(static_cast<unsigned char>(p >> 16));
      rgb.push_back(static_cast<unsigned char>(p >> 8));
      rgb.push_back(static_cast<unsigned char>(p));
    }
  // The buffer has zlib's worst-case size; compress2 then sets `size` to the bytes really used,
  // and the rest is cut off.
  uLongf size = compressBound(static_cast<uLong>(rgb.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, rgb.data(),
                static_cast<uLong>(rgb.size()), Z_BEST_SPEED) != Z_OK)
    return std::string();
  packed.resize(size);
  return packed;
}

// A PDF file being written object by object, with the cross-reference table at the end.
class PdfFile {
 public:
  // The second line's bytes above 0x7F tell other programs that the file is binary.
  PdfFile() { text_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
  void object(int number, const std::string& body) {
    if (static_cast<int>(offsets_.size()) < number)
      offsets_.resize(static_cast<std::size_t>(number));
    // Numbers start at 1, and the offset must be taken before the object is appended. Each number
    // up to the highest has to be written, since finish() lists every slot as in use.
    offsets_[static_cast<std::size_t>(number - 1)] = text_.size();
    text_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  void stream(int number, const std::string& dictionary, const std::string& bytes) {
    // The length counts the data alone, not the newline before "endstream".
    object(number, "<< " + dictionary + " /Length " + std::to_string(bytes.size()) +
                       " >>\nstream\n" + bytes + "\nendstream");
  }
  std::string finish(int root, int info) {
    const std::size_t table = text_.size();
    // Entry 0 is the head of the free list that the format requires, hence the one extra: seven
    // objects give a size of 8.
    text_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets_) {
      char line[24];
      // Readers seek by entry number, so each entry must be exactly 20 bytes, including the space
      // before the newline.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      text_ += line;
    }
    text_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
             std::to_string(root) + " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" +
             std::to_string(table) + "\n%%EOF\n";
    // The text is moved out, so the object is spent after this call.
    return std::move(text_);
  }

 private:
  std::string text_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

std::string render_print_page(const PrintGeometry& geometry, std::string_view title,
                              const raster::Surface& capture, int dpi_x, int dpi_y,
                              const PageSize& page) {
  try {
    const double dx = usable_printer_dpi(dpi_x), dy = usable_printer_dpi(dpi_y);
    const auto paper = [](double points) {
      // A sheet is at least one inch each way; NaN and infinite sizes also become 72 points.
      return std::isfinite(points) && points > 72.0 ? points : 72.0;
    };
    const double width = paper(page.width), height = paper(page.height);
    // The printable area's corner, on a whole printer pixel as the Linux rows place it.
    const auto whole_offset = [](double points, double dpi) {
      // For example, 18.1 points at 600 dpi is 150.83 pixels, rounded to 151, which is 18.12
      // points.
      return std::isfinite(points) && points > 0 ? std::round(points * dpi / 72.0) * 72.0 / dpi
                                                 : 0.0;
    };
    const double left = whole_offset(page.origin_x, dx), top = whole_offset(page.origin_y, dy);
    std::string content;
    if (geometry.title && !title.empty()) {
      // The title's top, not its baseline, is at the given point.
      const double x = left + geometry.title_x * 72.0 / dx;
      // With top 18, title_y 100 and 600 dpi this is 18 + 12 + 8.616 = 38.616 points below the
      // paper's top; on a page 792 high the text is set at 753.384.
      const double baseline = top + geometry.title_y * 72.0 / dy + kTitlePoints * kHelveticaAscent;
      content += "BT /F1 " + number(kTitlePoints) + " Tf " + number(x) + " " +
                 number(height - baseline) + " Td " + pdf_text(title_as_utf8(title)) + " Tj ET\n";
    }
    const bool image = geometry.image && capture.width() > 0 && capture.height() > 0;
    std::string pixels;
    if (image) {
      pixels = deflated_rgb(capture);
      // An image has at least one pixel, so empty data can only mean failure; the whole page is
      // given up rather than printed without its picture.
      if (pixels.empty()) return std::string();
      const double w = geometry.image_width * 72.0 / dx, h = geometry.image_height * 72.0 / dy;
      const double x = left + geometry.image_x * 72.0 / dx;
      // PDF places an image by its bottom edge, so the height is subtracted too. The matrix below
      // stretches the unit square to w by h, and q and Q confine it to this image.
      const double y = height - (top + geometry.image_y * 72.0 / dy) - h;
      content += "q " + number(w) + " 0 0 " + number(h) + " " + number(x) + " " + number(y) +
                 " cm /Im1 Do Q\n";
    }
    // The references between objects are spelled out in the texts below, so a changed number must
    // be changed in all of them.
    PdfFile pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(width) + " " +
                      number(height) + "] /Resources << /Font << /F1 4 0 R >>" +
                      (image ? " /XObject << /Im1 5 0 R >>" : "") + " >> /Contents 6 0 R >>");
    pdf.object(4,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    // Object 5 is written in either case, as null without an image, so that the table has no gap.
    if (image)
      pdf.stream(5,
                 "/Type /XObject /Subtype /Image /Width " + std::to_string(capture.width()) +
                     " /Height " + std::to_string(capture.height()) +
                     " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate false"
                     " /Filter /FlateDecode",
                 pixels);
    else
      pdf.object(5, "null");
    pdf.stream(6, "", content);
    pdf.object(7, "<< /Title (Rastelle) /Creator (Rastelle) >>");
    return pdf.finish(1, 7);
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

}  // namespace rastelle::desktop::web
