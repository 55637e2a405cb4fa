// What a caller asks of the font engine: the fourteen values of the platform's font request.
#pragma once

#include <cstdint>
#include <string>

namespace rastelle::text {

// Pitch (low two bits) and family (high nibble) of a request.
inline constexpr int kDefaultPitch = 0;
inline constexpr int kFixedPitch = 1;
inline constexpr int kVariablePitch = 2;
inline constexpr int kFamilyDontCare = 0;
inline constexpr int kFamilyRoman = 16;
inline constexpr int kFamilySwiss = 32;
inline constexpr int kFamilyModern = 48;
inline constexpr int kFamilyScript = 64;
inline constexpr int kFamilyDecorative = 80;

inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;
inline constexpr int kDefaultCharset = 1;

struct FontRequest {
  // Character-cell height in pixels (ascent + descent). Negative: the em height, without the
  // face's internal leading. 0: the engine's default size.
  std::int32_t height = 0;
  // Average character width in pixels: the face is stretched or narrowed horizontally to it.
  // 0: the face's own proportions at that height. Negative values count as their magnitude.
  std::int32_t width = 0;
  // Direction of the baseline in tenths of a degree, counter-clockwise: 900 reads upwards.
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;         // kept with the request; glyphs turn with the escapement
  std::int32_t weight = kWeightNormal;  // 600 and more is bold
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strike_out = 0;
  std::uint8_t charset = kDefaultCharset;
  std::uint8_t out_precision = 0;
  std::uint8_t clip_precision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitch_and_family = kDefaultPitch | kFamilyDontCare;
  std::string face_name;

  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

}  // namespace rastelle::text
