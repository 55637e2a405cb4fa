// A small writer of Windows and enhanced metafiles for the tests: records are given as their
// function (or type) and parameter fields, and the writer adds the headers, sizes and the end
// record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rastelle::image::testing {

// A little-endian byte buffer that the writers below build on. Wider values are split into u8
// calls, low byte first, so the output is the same whatever the host's byte order. Nothing written
// is range checked: values are cut to the field's width.
class Bytes {
 public:
  void u8(std::uint32_t v) { data_.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // The cast keeps the low 16 bits, so negative values come out in two's complement: -1 is written
  // as FF FF. Values outside the 16-bit range wrap silently.
  void i16(std::int32_t v) { u16(static_cast<std::uint16_t>(v)); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void append(const std::vector<std::uint8_t>& more) {
    data_.insert(data_.end(), more.begin(), more.end());
  }
  // Padding is counted from the start of this buffer, not from the last thing appended. That is
  // why each record is built in a Bytes of its own before it joins the others. The multiple must
  // not be zero.
  void pad_to(std::size_t multiple) {
    while (data_.size() % multiple != 0)
      u8(0);
  }
  std::size_t size() const { return data_.size(); }
  std::vector<std::uint8_t>& data() { return data_; }
  const std::vector<std::uint8_t>& data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// A packed DIB: 24 bits per pixel, bottom-up, pixels given top row first as 0x00RRGGBB.
inline std::vector<std::uint8_t> packed_dib(int width, int height,
                                            const std::vector<std::uint32_t>& rgb_top_down) {
  Bytes b;
  // The 40 bytes of the info header, starting with its own size. The positive height marks the
  // rows as bottom-up, and the zero image size is allowed because the pixels are uncompressed.
  b.u32(40);
  b.i32(width);
  b.i32(height);
  b.u16(1);
  b.u16(24);
  b.u32(0);
  b.u32(0);
  b.i32(0);
  b.i32(0);
  b.u32(0);
  b.u32(0);
  // Rows are taken from the last to the first, since the input has the top row first and the file
  // wants the bottom row first. The input must hold width * height pixels; the index is not
  // checked.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = rgb_top_down[static_cast<std::size_t>(y * width + x)];
      // A 24-bit pixel is stored blue, green, red, so 0x00112233 becomes 33 22 11.
      b.u8(p & 0xFF);
      b.u8((p >> 8) & 0xFF);
      b.u8((p >> 16) & 0xFF);
    }
    // DIB rows end on a 4-byte boundary: a row of 3 pixels takes 9 bytes and gets 3 zeros. Padding
    // the whole buffer works because the header is 40 bytes and each earlier row is already
    // aligned.
    b.pad_to(4);
  }
  return b.data();
}

// A packed DIB with the 124-byte header of newer platforms: 32 bits per pixel in bit fields
// with the plain masks, top-down (negative height), pixels top row first as 0x00RRGGBB.
inline std::vector<std::uint8_t> packed_dib_v5(int width, int height,
                                               const std::vector<std::uint32_t>& rgb_top_down) {
  Bytes b;
  b.u32(124);
  b.i32(width);
  b.i32(-height);
  b.u16(1);
  b.u16(32);
  b.u32(3);  // bit fields
  b.u32(static_cast<std::uint32_t>(width * height * 4));
  b.i32(0);
  b.i32(0);
  b.u32(0);
  b.u32(0);
  // Red, green, blue and alpha masks. They lie inside the 124-byte header, at offset 40, so no
  // separate mask table stands between header and pixels.
  b.u32(0x00FF0000u);
  b.u32(0x0000FF00u);
  b.u32(0x000000FFu);
  b.u32(0xFF000000u);
  // The fields so far fill 56 bytes; the other 68 stay zero, and the pixels must start exactly at
  // offset 124.
  while (b.size() < 124)
    b.u8(0);
  // Four bytes per pixel keep the rows aligned without padding. Input in the form 0x00RRGGBB
  // leaves the alpha byte zero.
  for (const std::uint32_t p : rgb_top_down)
    b.u32(p);
  return b.data();
}

// Windows metafile records: parameters are 16-bit words, written in the order given.
class WmfWriter {
 public:
  // A placeable header with the picture's bounds in logical units.
  WmfWriter& placeable(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                       std::uint16_t units_per_inch = 96) {
    placeable_ = true;
    bounds_[0] = left, bounds_[1] = top, bounds_[2] = right, bounds_[3] = bottom;
    inch_ = units_per_inch;
    return *this;
  }
  WmfWriter& objects(std::uint16_t count) {
    objects_ = count;
    return *this;
  }
  WmfWriter& record(std::uint16_t function, std::initializer_list<std::int32_t> words) {
    return record(function, std::vector<std::int32_t>(words));
  }
  WmfWriter& record(std::uint16_t function, const std::vector<std::int32_t>& words,
                    const std::vector<std::uint8_t>& tail = {}) {
    Bytes r;
    // The size field counts 16-bit words and includes the 6 bytes of size and function, so an odd
    // tail is rounded up here and padded to match below. A font record for "Arial" has 5 words and
    // a 14-byte tail: 6 + 10 + 14 = 30 bytes, written as 15.
    const std::size_t size = 6 + words.size() * 2 + tail.size() + (tail.size() & 1);
    r.u32(static_cast<std::uint32_t>(size / 2));
    r.u16(function);
    for (const std::int32_t w : words)
      r.i16(w);
    r.append(tail);
    r.pad_to(2);
    records_.append(r.data());
    return *this;
  }
  // A record with an explicit size in words, for damaged files.
  WmfWriter& raw_record(std::uint32_t size_words, std::uint16_t function,
                        std::initializer_list<std::int32_t> words) {
    // The size is written as given, and the next record follows directly after the words actually
    // written. A truthful size would be 3 plus the number of words.
    records_.u32(size_words);
    records_.u16(function);
    for (const std::int32_t w : words)
      records_.i16(w);
    return *this;
  }

  // Helpers for the common records (coordinates in their natural order).
  WmfWriter& window_org(int x, int y) { return record(0x020B, {y, x}); }
  WmfWriter& window_ext(int cx, int cy) { return record(0x020C, {cy, cx}); }
  WmfWriter& viewport_ext(int cx, int cy) { return record(0x020E, {cy, cx}); }
  WmfWriter& map_mode(int mode) { return record(0x0103, {mode}); }
  WmfWriter& move_to(int x, int y) { return record(0x0214, {y, x}); }
  WmfWriter& line_to(int x, int y) { return record(0x0213, {y, x}); }
  WmfWriter& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
  WmfWriter& ellipse(int l, int t, int r, int b) { return record(0x0418, {b, r, t, l}); }
  WmfWriter& pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return record(0x081A, {y2, x2, y1, x1, b, r, t, l});
  }
  WmfWriter& polygon(std::initializer_list<std::pair<int, int>> points) {
    return poly(0x0324, points);
  }
  WmfWriter& polyline(std::initializer_list<std::pair<int, int>> points) {
    return poly(0x0325, points);
  }
  // Layout is the ring count, then all ring sizes, then all points with x before y; point arrays
  // are not reversed. Rings of 3 and 4 points give 2, 3, 4 and 14 coordinates, 17 words in all.
  WmfWriter& poly_polygon(const std::vector<std::vector<std::pair<int, int>>>& rings) {
    std::vector<std::int32_t> w{static_cast<std::int32_t>(rings.size())};
    for (const auto& ring : rings)
      w.push_back(static_cast<std::int32_t>(ring.size()));
    for (const auto& ring : rings)
      for (const auto& [x, y] : ring)
        w.push_back(x), w.push_back(y);
    return record(0x0538, w);
  }
  // The width is a point whose y is unused, hence the zero after it. The colour is 0x00BBGGRR,
  // split low word first. No slot is stored: a player puts each new object in the lowest free
  // slot, so the order of creation and removal decides the number for select().
  WmfWriter& pen(int style, int width, std::uint32_t colorref) {
    return record(0x02FA, {style, width, 0, static_cast<std::int32_t>(colorref & 0xFFFF),
                           static_cast<std::int32_t>(colorref >> 16)});
  }
  WmfWriter& brush(int style, std::uint32_t colorref, int hatch = 0) {
    return record(0x02FC, {style, static_cast<std::int32_t>(colorref & 0xFFFF),
                           static_cast<std::int32_t>(colorref >> 16), hatch});
  }
  WmfWriter& font(int height, int weight, const std::string& face, int escapement = 0) {
    // These eight one-byte fields and the zero-terminated face name go in the tail because they
    // are bytes, not words. The escapement is written twice, the second time as the orientation.
    std::vector<std::uint8_t> tail{0, 0, 0, 0, 0, 0, 0, 0};  // italic .. pitch and family
    tail.insert(tail.end(), face.begin(), face.end());
    tail.push_back(0);
    return record(0x02FB, {height, 0, escapement, escapement, weight}, tail);
  }
  WmfWriter& select(int slot) { return record(0x012D, {slot}); }
  WmfWriter& remove(int slot) { return record(0x01F0, {slot}); }
  WmfWriter& save() { return record(0x001E, {}); }
  // A negative value counts back from the current state, so -1 restores the latest save; it is
  // stored as the word FFFF.
  WmfWriter& restore(int which) { return record(0x0127, {which}); }
  WmfWriter& text_color(std::uint32_t c) {
    return record(0x0209,
                  {static_cast<std::int32_t>(c & 0xFFFF), static_cast<std::int32_t>(c >> 16)});
  }
  WmfWriter& bk_color(std::uint32_t c) {
    return record(0x0201,
                  {static_cast<std::int32_t>(c & 0xFFFF), static_cast<std::int32_t>(c >> 16)});
  }
  WmfWriter& bk_mode(int mode) { return record(0x0102, {mode}); }
  WmfWriter& rop2(int mode) { return record(0x0104, {mode}); }
  WmfWriter& fill_mode(int mode) { return record(0x0106, {mode}); }
  WmfWriter& text_out(int x, int y, const std::string& s) {
    // The count is the real length, without the padding byte added below. For "abc" the words are
    // 3, 0x6261 and 0x0063, then y and x.
    std::vector<std::int32_t> w{static_cast<std::int32_t>(s.size())};
    std::string padded = s;
    if (padded.size() & 1) padded.push_back('\0');
    for (std::size_t i = 0; i < padded.size(); i += 2)
      w.push_back(static_cast<std::uint8_t>(padded[i]) |
                  (static_cast<std::uint8_t>(padded[i + 1]) << 8));
    w.push_back(y);
    w.push_back(x);
    return record(0x0521, w);
  }
  WmfWriter& intersect_clip(int l, int t, int r, int b) { return record(0x0416, {b, r, t, l}); }
  WmfWriter& exclude_clip(int l, int t, int r, int b) { return record(0x0415, {b, r, t, l}); }
  // StretchDIBits with SRCCOPY: destination and source rectangles as x, y, width, height.
  WmfWriter& stretch_dib(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                         const std::vector<std::uint8_t>& dib, std::uint32_t rop = 0x00CC0020) {
    // The operation code goes low word first, then the colour usage, then both rectangles in
    // reverse. Eleven words put the DIB at byte 28 of the record.
    return record(0x0F43,
                  {static_cast<std::int32_t>(rop & 0xFFFF), static_cast<std::int32_t>(rop >> 16), 0,
                   sh, sw, sy, sx, dh, dw, dy, dx},
                  dib);
  }

  // SetDIBitsToDevice: the width x height part of the DIB at (sx, sy), its rows counted from the
  // DIB's bottom, placed at (dx, dy); the DIB holds `scans` rows from the first.
  WmfWriter& set_dib_to_dev(int dx, int dy, int width, int height, int sx, int sy, int scans,
                            const std::vector<std::uint8_t>& dib) {
    return record(0x0D33, {0, scans, 0, sy, sx, height, width, dy, dx}, dib);
  }

  std::vector<std::uint8_t> bytes(bool with_end = true) const {
    Bytes out;
    if (placeable_) {
      Bytes head;
      head.u32(0x9AC6CDD7u);
      head.u16(0);
      for (const std::int16_t v : bounds_)
        head.i16(v);
      head.u16(inch_);
      head.u32(0);
      // The checksum is the XOR of the ten words before it. With bounds 0, 0, 100, 100 and 96
      // units per inch, the two halves of the key give 0x5711, the equal bounds cancel out, and
      // 0x60 makes it 0x5771.
      std::uint16_t sum = 0;
      for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(head.data()[i] | (head.data()[i + 1] << 8));
      head.u16(sum);
      out.append(head.data());
    }
    // The size covers the 18-byte header, the records and the end record if written, but not the
    // placeable header. A file with no records has 24 bytes here, stored as 12 words.
    const std::size_t total = 18 + records_.size() + (with_end ? 6 : 0);
    out.u16(1);
    out.u16(9);
    out.u16(0x0300);
    out.u32(static_cast<std::uint32_t>(total / 2));
    out.u16(objects_);
    out.u32(0);
    out.u16(0);
    out.append(records_.data());
    // The end record is three words long with function 0. It is added to the output only, so
    // bytes() leaves the writer unchanged and can be called again.
    if (with_end) {
      out.u32(3);
      out.u16(0);
    }
    return out.data();
  }

 private:
  WmfWriter& poly(std::uint16_t function, std::initializer_list<std::pair<int, int>> points) {
    std::vector<std::int32_t> w{static_cast<std::int32_t>(points.size())};
    for (const auto& [x, y] : points)
      w.push_back(x), w.push_back(y);
    return record(function, w);
  }

  bool placeable_ = false;
  std::int16_t bounds_[4] = {};
  std::uint16_t inch_ = 96;
  // The number of object slots declared in the header. It is not derived from the records, so a
  // test that creates more objects must raise it with objects().
  std::uint16_t objects_ = 16;
  Bytes records_;
};

// Enhanced metafile records: parameters are 32-bit fields after the type and size.
class EmfWriter {
 public:
  // The frame in hundredths of a millimetre on a reference device of `device` pixels and
  // `millimetres` across (both axes the same).
  EmfWriter(std::int32_t frame_left, std::int32_t frame_top, std::int32_t frame_right,
            std::int32_t frame_bottom, std::int32_t device = 1000, std::int32_t millimetres = 100)
      : frame_{frame_left, frame_top, frame_right, frame_bottom},
        device_(device),
        millimetres_(millimetres) {}

  EmfWriter& handles(std::uint16_t count) {
    handles_ = count;
    return *this;
  }
  EmfWriter& record(std::uint32_t type, std::initializer_list<std::int32_t> fields) {
    return record(type, std::vector<std::int32_t>(fields));
  }
  EmfWriter& record(std::uint32_t type, const std::vector<std::int32_t>& fields,
                    const std::vector<std::uint8_t>& tail = {}) {
    Bytes r;
    // Unlike in the Windows format, the size is in bytes and includes the 8 bytes of type and
    // size. It is rounded up to a multiple of 4: one field and a 5-byte tail make 17, stored as
    // 20, which pad_to then fills.
    const std::size_t size = (8 + fields.size() * 4 + tail.size() + 3) / 4 * 4;
    r.u32(type);
    r.u32(static_cast<std::uint32_t>(size));
    for (const std::int32_t f : fields)
      r.i32(f);
    r.append(tail);
    r.pad_to(4);
    records_.append(r.data());
    ++count_;
    return *this;
  }
  // Writes just the 8-byte start of a record, with whatever size is given. It does not touch
  // count_, so the header's record total leaves it out.
  EmfWriter& raw_record(std::uint32_t type, std::uint32_t size) {
    records_.u32(type);
    records_.u32(size);
    return *this;
  }

  EmfWriter& map_mode(int mode) { return record(17, {mode}); }
  EmfWriter& window_ext(int cx, int cy) { return record(9, {cx, cy}); }
  EmfWriter& window_org(int x, int y) { return record(10, {x, y}); }
  EmfWriter& viewport_ext(int cx, int cy) { return record(11, {cx, cy}); }
  EmfWriter& viewport_org(int x, int y) { return record(12, {x, y}); }
  EmfWriter& move_to(int x, int y) { return record(27, {x, y}); }
  EmfWriter& line_to(int x, int y) { return record(54, {x, y}); }
  EmfWriter& rectangle(int l, int t, int r, int b) { return record(43, {l, t, r, b}); }
  EmfWriter& ellipse(int l, int t, int r, int b) { return record(42, {l, t, r, b}); }
  // Here the caller names the slot, unlike in the Windows format, and the colour fits in one
  // field.
  EmfWriter& pen(int slot, int style, int width, std::uint32_t colorref) {
    return record(38, {slot, style, width, 0, static_cast<std::int32_t>(colorref)});
  }
  EmfWriter& brush(int slot, int style, std::uint32_t colorref, int hatch = 0) {
    return record(39, {slot, style, static_cast<std::int32_t>(colorref), hatch});
  }
  // The slot is unsigned because stock objects are named with the top bit set, as in 0x80000005;
  // the cast keeps the bit pattern.
  EmfWriter& select(std::uint32_t slot) { return record(37, {static_cast<std::int32_t>(slot)}); }
  EmfWriter& save() { return record(33, {}); }
  EmfWriter& restore(int which) { return record(34, {which}); }
  EmfWriter& polygon16(const std::vector<std::pair<int, int>>& points) {
    return poly16(86, points);
  }
  EmfWriter& polyline16(const std::vector<std::pair<int, int>>& points) {
    return poly16(87, points);
  }
  EmfWriter& poly_polygon(const std::vector<std::vector<std::pair<int, int>>>& rings) {
    // Four zero bounds come first, then the ring count, the total of points, the ring sizes and
    // the points. Rings of 3 and 4 points make 22 fields, a record of 96 bytes.
    std::vector<std::int32_t> f{0, 0, 0, 0, static_cast<std::int32_t>(rings.size())};
    std::int32_t total = 0;
    for (const auto& ring : rings)
      total += static_cast<std::int32_t>(ring.size());
    f.push_back(total);
    for (const auto& ring : rings)
      f.push_back(static_cast<std::int32_t>(ring.size()));
    for (const auto& ring : rings)
      for (const auto& [x, y] : ring)
        f.push_back(x), f.push_back(y);
    return record(8, f);
  }
  EmfWriter& fill_mode(int mode) { return record(19, {mode}); }
  // StretchDIBits with SRCCOPY, the DIB's header and bits after the fixed fields.
  EmfWriter& stretch_dibits(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                            const std::vector<std::uint8_t>& dib) {
    // Offsets count from the start of the record: 8 bytes of type and size plus 18 fields of 4
    // bytes are 80, so adding or removing a field must change this number.
    const std::int32_t bmi_at = 80;
    // The DIB's first bytes hold its header size, 40 or 124 from the helpers above, and everything
    // after that is taken as pixels. A 2 x 2 DIB from packed_dib has 56 bytes: the header is at
    // 80, the pixels at 120, and their size is 16.
    const std::int32_t bmi_size = static_cast<std::int32_t>(dib[0] | (dib[1] << 8));
    const std::int32_t bits_size = static_cast<std::int32_t>(dib.size()) - bmi_size;
    return record(81,
                  {0, 0, 0, 0, dx, dy, sx, sy, sw, sh, bmi_at, bmi_size, bmi_at + bmi_size,
                   bits_size, 0, static_cast<std::int32_t>(0x00CC0020), dw, dh},
                  dib);
  }

  std::vector<std::uint8_t> bytes(bool with_end = true) {
    // The end record goes through record(), so it is counted in count_ and in the size below. It
    // also stays in records_, so call bytes() once, after the last drawing record.
    if (with_end) record(14, {0, 0, 0});
    Bytes out;
    out.u32(1);
    out.u32(88);
    for (int i = 0; i < 4; ++i)
      out.i32(0);  // bounds: the frame says where the picture is
    for (const std::int32_t v : frame_)
      out.i32(v);
    out.u32(0x464D4520u);
    out.u32(0x10000);
    // The total size includes this 88-byte header, and the header is itself a record, hence the
    // extra one in the count.
    out.u32(static_cast<std::uint32_t>(88 + records_.size()));
    out.u32(static_cast<std::uint32_t>(count_ + 1));
    out.u16(handles_);
    out.u16(0);
    out.u32(0);
    out.u32(0);
    out.u32(0);
    out.i32(device_);
    out.i32(device_);
    out.i32(millimetres_);
    out.i32(millimetres_);
    out.append(records_.data());
    return out.data();
  }

 private:
  EmfWriter& poly16(std::uint32_t type, const std::vector<std::pair<int, int>>& points) {
    std::vector<std::int32_t> f{0, 0, 0, 0, static_cast<std::int32_t>(points.size())};
    // Each point packs into one field with x in the low half, so x comes first in the file. The
    // mask keeps a negative x from overwriting y: (-1, 2) becomes 0x0002FFFF.
    for (const auto& [x, y] : points)
      f.push_back(static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) |
                                            (static_cast<std::uint32_t>(x) & 0xFFFFu)));
    return record(type, f);
  }

  std::int32_t frame_[4];
  // Pixels and millimetres together give the device's resolution. The defaults mean 10 pixels per
  // millimetre, so a frame 1000 units wide is 10 mm, or 100 pixels.
  std::int32_t device_, millimetres_;
  std::uint16_t handles_ = 16;
  std::size_t count_ = 0;
  Bytes records_;
};

}  // namespace rastelle::image::testing
