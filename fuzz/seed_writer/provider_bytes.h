// Bytes that FuzzedDataProvider reads back as given values, for seeds of fuzzers that take
// their input through it. The provider takes each integer from the end of its data, the most
// significant of its bytes first, as many bytes as the range needs; the values are put here in
// the order the fuzzer asks for them.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace rastelle::fuzz {

class ProviderBytes {
 public:
  // What ConsumeIntegralInRange<T>(min, max) is to give; value lies in min..max.
  template <typename T>
  void in_range(T min, T max, T value) {
    const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    const std::uint64_t offset =
        static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(min);
    int bytes = 0;
    while (bytes < static_cast<int>(sizeof(T)) && (range >> (CHAR_BIT * bytes)) > 0)
      ++bytes;
    for (int i = bytes - 1; i >= 0; --i)
      taken_.push_back(static_cast<std::uint8_t>(offset >> (CHAR_BIT * i)));
    checks_.push_back(
        [=](FuzzedDataProvider& in) { return in.ConsumeIntegralInRange<T>(min, max) == value; });
  }
  // What ConsumeIntegral<T>() is to give.
  template <typename T>
  void integral(T value) {
    in_range(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
  }
  // What ConsumeBool() is to give.
  void boolean(bool value) { integral<std::uint8_t>(value ? 1 : 0); }

  // The data, last-taken byte first.
  std::vector<std::uint8_t> bytes() const { return {taken_.rbegin(), taken_.rend()}; }

  // True when a provider over bytes() gives every value back in order, and nothing is left.
  bool reads_back() const {
    const std::vector<std::uint8_t> data = bytes();
    FuzzedDataProvider in(data.data(), data.size());
    for (const auto& check : checks_)
      if (!check(in)) return false;
    return in.remaining_bytes() == 0;
  }

 private:
  std::vector<std::uint8_t> taken_;  // in the order the provider takes them
  std::vector<std::function<bool(FuzzedDataProvider&)>> checks_;
};

}  // namespace rastelle::fuzz
