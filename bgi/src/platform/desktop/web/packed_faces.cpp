/*
 * Answers font queries from a manifest that is parsed once, at first use, and kept in memory for
 * the rest of the run. Each accepted line becomes an entry pairing the family and style asked with
 * the face to use; a lookup then scans the entries in file order. Nothing here opens the font
 * files themselves, and a missing manifest simply leaves the list empty.
 */
#include "platform/desktop/web/packed_faces.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace rastelle::desktop::packed {
namespace {

constexpr const char* kManifestPath = "/usr/share/rastelle/fonts.txt";
// fontconfig's weight of a semibold face: from there on a face is bold itself.
constexpr int kDemiboldWeight = 180;

struct ManifestEntry {
  std::string family;  // as asked
  bool bold = false;
  bool italic = false;
  FaceFile face;
};

// Folds only the ASCII letters, so the result does not depend on the locale; bytes of non-ASCII
// letters must match exactly.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Empty fields are kept so that positions hold: "a,,b" gives three fields and an empty line gives
// one. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = line.find(separator);
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

// One line: the family asked, bold, italic, then fontconfig's answer: file, index, weight,
// emboldened, scalable, the face's family names (comma-separated); tab-separated. A malformed
// line is skipped.
bool parse_entry(std::string_view line, ManifestEntry& entry) {
  const std::vector<std::string_view> fields = split(line, '\t');
  if (fields.size() != 9 || fields[0].empty() || fields[3].empty() || fields[7] != "1")
    return false;
  const std::vector<std::string_view> names = split(fields[8], ',');
  if (names.front().empty()) return false;
  auto number = [](std::string_view text) { return std::atoi(std::string(text).c_str()); };
  entry.family = fields[0];
  entry.bold = fields[1] == "1";
  entry.italic = fields[2] == "1";
  entry.face.file = fields[3];
  entry.face.index = number(fields[4]);
  entry.face.family = names.front();
  // Heavy weight alone is not enough: weight 200 counts as bold when the emboldened field is "0",
  // but not when it is "1".
  entry.face.bold = number(fields[5]) >= kDemiboldWeight && fields[6] != "1";
  return true;
}

// Read once; empty when the page was built without fonts.
const std::vector<ManifestEntry>& manifest() {
  // The list is never freed, so references to it stay valid even during static destruction.
  static const auto* const entries = [] {
    auto* read = new std::vector<ManifestEntry>;
    std::FILE* file = std::fopen(kManifestPath, "r");
    if (file == nullptr) return read;
    std::string line;
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
      // The end of the file also ends a line, so a last line without a newline still counts. After
      // a final newline this parses an empty line, which is rejected.
      if (c == '\n' || c == EOF) {
        ManifestEntry entry;
        if (parse_entry(line, entry)) read->push_back(std::move(entry));
        line.clear();
        if (c == EOF) break;
      } else {
        line.push_back(static_cast<char>(c));
      }
    }
    std::fclose(file);
    return read;
  }();
  return *entries;
}

}  // namespace

bool prepare_fonts() {
  return !manifest().empty();
}

std::optional<FaceFile> find_face(const FaceQuery& query) {
  // The first matching entry wins; a later duplicate is never reached.
  for (const ManifestEntry& entry : manifest())
    if (entry.bold == query.bold && entry.italic == query.italic &&
        same_name(entry.family, query.family))
      return entry.face;
  return std::nullopt;
}

}  // namespace rastelle::desktop::packed
