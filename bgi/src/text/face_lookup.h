// Where installed faces are looked up: fontconfig on Linux (fontconfig_faces.cpp), the manifest
// of the fonts packed beside the page in the browser (web/packed_faces.cpp, made from
// fontconfig's answers for the same fonts), so that a program draws the same text on both.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rastelle::text {

// Weights on fontconfig's scale.
inline constexpr int kLookupWeightRegular = 80;
inline constexpr int kLookupWeightDemibold = 180;
inline constexpr int kLookupWeightBold = 200;

struct InstalledFace {
  std::string file;
  int index = 0;                      // the face within the file
  std::vector<std::string> families;  // every name of its family, the usual one first
  bool scalable = false;
  int weight = kLookupWeightRegular;
  bool synthetic_bold = false;  // a regular face that would be emboldened for a bold request
};

// Whether faces can be looked up now; false, to be asked again later, while the lookup cannot
// work (fontconfig without its configuration or short of memory). Call with engine_mutex held.
bool face_lookup_ready();

// The best installed face for a family name (or a generic name: "serif", "sans-serif",
// "monospace", "cursive"), bold or not, italic or not; none when nothing matches. The face
// may be of another family: the caller decides whether it will do. Call with engine_mutex held.
std::optional<InstalledFace> look_up_face(const std::string& family, bool bold, bool italic);

}  // namespace rastelle::text
