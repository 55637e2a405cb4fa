// Little-endian fields of one metafile record, read by offset. Every read is checked against the
// record's bytes: a field past the end reads as 0 and marks the record short, so a reader asks
// has() before it trusts a layout and never reads outside the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace rastelle::image::metafile {

class RecordBytes {
 public:
  explicit RecordBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  bool has(std::size_t offset, std::size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::span<const std::uint8_t> span(std::size_t offset, std::size_t length) const {
    if (!has(offset, length)) return {};
    return bytes_.subspan(offset, length);
  }

  std::uint8_t u8(std::size_t at) const { return static_cast<std::uint8_t>(read(at, 1)); }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(read(at, 2)); }
  std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) const { return static_cast<std::uint32_t>(read(at, 4)); }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  float f32(std::size_t at) const {
    const std::uint32_t bits = u32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  std::uint64_t read(std::size_t at, std::size_t length) const {
    if (!has(at, length)) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
      value |= std::uint64_t{bytes_[at + i]} << (8 * i);
    return value;
  }

  std::span<const std::uint8_t> bytes_;
};

}  // namespace rastelle::image::metafile
