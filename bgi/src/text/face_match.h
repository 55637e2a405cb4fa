// Which installed face draws a request: the platform face names that the text calls use are
// mapped to installed faces with the same metrics, other names are looked up as they are, and
// the pitch and family of the request pick a fallback.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/font_request.h"

namespace rastelle::text {

struct FaceChoice {
  enum class Kind {
    kNone,     // nothing installed: cells are measured and filled, no glyphs drawn
    kConsole,  // the bitmap console font
    kOutline,  // a scalable face through FreeType
  };
  Kind kind = Kind::kNone;
  std::string file;    // kOutline: the font file
  int index = 0;       // kOutline: the face within the file
  std::string family;  // the installed family, for diagnostics and tests
  bool bold = false;   // the face itself is bold: no emboldening needed
};

// The family names tried for a request, in order. "Console" is the bitmap console font and is
// not in the list; generic fontconfig names ("serif", "sans-serif", "monospace", "cursive")
// close it, chosen by the face name or else by the pitch and family.
std::vector<std::string> family_candidates(std::string_view face_name, int pitch_and_family);

// Whether the name asks for the bitmap console font.
bool is_console_face(std::string_view face_name);

// The face that draws the request. Answers kNone when nothing is installed, and the console font
// when no scalable face is found (the platform's lookup short of memory included). Faces found
// are kept, so the platform (fontconfig on Linux) is asked once per face name and style. Takes
// engine_mutex.
FaceChoice choose_face(const FontRequest& request);

// Readies the platform's font lookup (fontconfig's configuration on Linux), loads the console
// font and finds the faces of every BGI font, once per process: called when the first window
// opens, so that a text call made later, when memory may be short, finds everything ready.
// Throws std::bad_alloc when memory runs out.
void prepare_fonts();

}  // namespace rastelle::text
