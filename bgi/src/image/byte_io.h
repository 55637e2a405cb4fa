// Little-endian fields read from and written to byte buffers, one call per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace rastelle::image {

// Reads fields from a buffer; a read past the end yields 0 and makes ok() false for good.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  bool ok() const { return ok_; }
  std::size_t position() const { return position_; }

 private:
  std::uint64_t take(std::size_t size) {
    if (!ok_ || bytes_.size() - position_ < size) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
    position_ += size;
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

// Writes fields into a fixed buffer; a write past the end is dropped and makes ok() false.
class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  void u8(std::uint8_t v) { put(v, 1); }
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
  bool ok() const { return ok_; }
  std::size_t position() const { return position_; }

 private:
  void put(std::uint64_t value, std::size_t size) {
    if (!ok_ || bytes_.size() - position_ < size) {
      ok_ = false;
      return;
    }
    for (std::size_t i = 0; i < size; ++i)
      bytes_[position_ + i] = static_cast<std::uint8_t>(value >> (8 * i));
    position_ += size;
  }

  std::span<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace rastelle::image
