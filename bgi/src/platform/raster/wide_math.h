// Exact integer arithmetic for shapes whose coordinates need more than 64 bits in products:
// device coordinates reach 2^33, radii 2^31, and their products and squares overflow int64.
#pragma once

#include <cstdint>

namespace rastelle::raster {

using Int128 = __int128;
using UInt128 = unsigned __int128;

// Rounds the quotient toward minus infinity; divisor > 0.
constexpr Int128 floor_div(Int128 a, Int128 b) {
  Int128 q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

// Rounds the quotient toward plus infinity; divisor > 0.
constexpr Int128 ceil_div(Int128 a, Int128 b) {
  Int128 q = a / b;
  if ((a % b) != 0 && a > 0) ++q;
  return q;
}

constexpr std::int64_t clamp_to_int64(Int128 v) {
  if (v > INT64_MAX) return INT64_MAX;
  if (v < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(v);
}

// An unsigned 256-bit value, for comparing sums of products of two 128-bit numbers.
struct UInt256 {
  UInt128 high = 0;
  UInt128 low = 0;

  friend constexpr bool operator<=(const UInt256& a, const UInt256& b) {
    return a.high < b.high || (a.high == b.high && a.low <= b.low);
  }
};

constexpr UInt256 multiply_wide(UInt128 a, UInt128 b) {
  constexpr UInt128 kMask = ~std::uint64_t{0};
  const UInt128 a0 = a & kMask, a1 = a >> 64;
  const UInt128 b0 = b & kMask, b1 = b >> 64;
  const UInt128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Middle column: the high half of p00 plus the low halves of the cross products.
  const UInt128 middle = (p00 >> 64) + (p01 & kMask) + (p10 & kMask);
  UInt256 r;
  r.low = (middle << 64) | (p00 & kMask);
  r.high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
  return r;
}

constexpr UInt256 add_wide(const UInt256& a, const UInt256& b) {
  UInt256 r;
  r.low = a.low + b.low;
  r.high = a.high + b.high + (r.low < a.low ? 1 : 0);
  return r;
}

}  // namespace rastelle::raster
