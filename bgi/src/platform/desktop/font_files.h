// Which font file draws a family: the question the text layer asks of the platform (the Linux
// rows ask fontconfig; another platform may answer from files of its own).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rastelle::desktop {

struct FaceQuery {
  // A family name ("Liberation Serif"), or one of the generic families "serif", "sans-serif",
  // "monospace" and "cursive", which any installed face of that kind answers.
  std::string family;
  bool bold = false;
  bool italic = false;
};

// A scalable face that answers a query.
struct FaceFile {
  std::string file;    // the font file
  int index = 0;       // the face within the file
  std::string family;  // the installed family
  bool bold = false;   // the face itself is bold: no emboldening needed
};

// Whether two font names (of faces or families) are the same: ASCII letters compare without
// case.
bool same_font_name(std::string_view a, std::string_view b);

// Whether the family is one of FaceQuery's generic families, in any case.
bool is_generic_family(std::string_view family);

// Readies the platform's font lookup, once per process before the first window opens; false
// while it cannot work yet (memory is short), to be asked again.
bool prepare_font_files();

// The platform's scalable face for the query; null when the family is not installed, or while
// the lookup cannot work (memory is short).
std::optional<FaceFile> find_face_file(const FaceQuery& query);

}  // namespace rastelle::desktop
