#include "text/face_match.h"

#include <algorithm>
#include <memory>

#include "platform/desktop/font_files.h"
#include "text/font_engine.h"

namespace rastelle::text {
namespace {

using desktop::is_generic_family;
using desktop::same_font_name;

struct FaceAlias {
  const char* name;                // the face name of a request, compared without case
  std::vector<std::string> faces;  // installed families with the same metrics, best first
};

const std::vector<FaceAlias>& face_aliases() {
  static const auto* const aliases = new std::vector<FaceAlias>{
      {"Console", {"DejaVu Sans Mono", "Liberation Mono", "Nimbus Mono PS", "monospace"}},
      {"Times New Roman", {"Liberation Serif", "Nimbus Roman", "DejaVu Serif", "serif"}},
      {"Arial", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans", "sans-serif"}},
      {"MS Sans Serif", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans", "sans-serif"}},
      {"Courier New", {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono", "monospace"}},
      {"Courier New Bold", {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono", "monospace"}},
      {"Small Fonts",
       {"DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans", "sans-serif"}},
      {"Script", {"Z003", "URW Chancery L", "cursive", "serif"}},
  };
  return *aliases;
}

const char* generic_for(int pitch_and_family) {
  switch (pitch_and_family & 0xF0) {
    case kFamilyRoman:
      return "serif";
    case kFamilyModern:
      return "monospace";
    case kFamilyScript:
      return "cursive";
    default:
      return (pitch_and_family & 3) == kFixedPitch ? "monospace" : "sans-serif";
  }
}

}  // namespace

bool is_console_face(std::string_view face_name) {
  return same_font_name(face_name, "Console");
}

std::vector<std::string> family_candidates(std::string_view face_name, int pitch_and_family) {
  std::vector<std::string> out;
  for (const FaceAlias& alias : face_aliases()) {
    if (same_font_name(face_name, alias.name)) {
      out = alias.faces;
      break;
    }
  }
  if (out.empty() && !face_name.empty()) out.emplace_back(face_name);
  const std::string generic = generic_for(pitch_and_family);
  if (std::none_of(out.begin(), out.end(),
                   [](const std::string& f) { return is_generic_family(f); }))
    out.push_back(generic);
  if (std::none_of(out.begin(), out.end(), [](const std::string& f) { return f == "sans-serif"; }))
    out.emplace_back("sans-serif");
  return out;
}

namespace {

struct MatchedFace {
  std::string face_name;
  int pitch_and_family;
  bool bold;
  bool italic;
  FaceChoice choice;
};

// The faces the platform has found, under engine_mutex. Few: one per face name and style asked.
std::vector<MatchedFace>& matched_faces() {
  static auto* const faces = new std::vector<MatchedFace>;
  return *faces;
}

}  // namespace

FaceChoice choose_face(const FontRequest& request) {
  const bool console_wanted = is_console_face(request.face_name);
  if (console_wanted && console_font() != nullptr) {
    FaceChoice choice;
    choice.kind = FaceChoice::Kind::kConsole;
    choice.family = "Console";
    choice.bold = true;  // the console glyphs are drawn with heavy strokes
    return choice;
  }
  const bool want_bold =
      request.weight >= 600 || same_font_name(request.face_name, "Courier New Bold");
  {
    std::lock_guard lock(engine_mutex());
    // A face found once is kept: the platform's lookup (fontconfig on Linux) allocates a great
    // deal, and the faces of the text calls are matched when the first window opens
    // (prepare_fonts), so that later calls do not depend on it.
    std::vector<MatchedFace>& matched = matched_faces();
    for (const MatchedFace& m : matched)
      if (m.bold == want_bold && m.italic == (request.italic != 0) &&
          m.pitch_and_family == request.pitch_and_family && m.face_name == request.face_name)
        return m.choice;
    for (const std::string& family :
         family_candidates(request.face_name, request.pitch_and_family)) {
      const std::optional<desktop::FaceFile> face =
          desktop::find_face_file({family, want_bold, request.italic != 0});
      if (!face) continue;
      FaceChoice choice;
      choice.kind = FaceChoice::Kind::kOutline;
      choice.file = face->file;
      choice.index = face->index;
      choice.family = face->family;
      choice.bold = face->bold;
      matched.push_back(MatchedFace{request.face_name, request.pitch_and_family, want_bold,
                                    request.italic != 0, choice});
      return choice;
    }
  }
  // No scalable face at all: the console font still draws every size.
  FaceChoice last;
  if (console_font() != nullptr) {
    last.kind = FaceChoice::Kind::kConsole;
    last.family = "Console";
    last.bold = true;
  }
  return last;
}

}  // namespace rastelle::text
