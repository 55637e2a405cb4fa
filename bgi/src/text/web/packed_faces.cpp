// Faces in the browser: the fonts are packed beside the page at the paths they have on Linux,
// with a manifest of what fontconfig answered there for every family and style the lookup can
// be asked (scripts/web/pack_fonts.py), so that a page chooses exactly the faces that the same
// program chooses on Linux.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/face_lookup.h"

namespace rastelle::text {
namespace {

constexpr const char* kManifestPath = "/usr/share/rastelle/fonts.txt";

struct ManifestEntry {
  std::string family;  // as asked
  bool bold = false;
  bool italic = false;
  InstalledFace face;
};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = line.find(separator);
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

// One line: family, bold, italic, file, index, weight, emboldened, scalable, family names
// (comma-separated), tab-separated. A malformed line is skipped.
bool parse_entry(std::string_view line, ManifestEntry& entry) {
  const std::vector<std::string_view> fields = split(line, '\t');
  if (fields.size() != 9 || fields[0].empty() || fields[3].empty() || fields[8].empty())
    return false;
  auto number = [](std::string_view text) { return std::atoi(std::string(text).c_str()); };
  entry.family = fields[0];
  entry.bold = fields[1] == "1";
  entry.italic = fields[2] == "1";
  entry.face.file = fields[3];
  entry.face.index = number(fields[4]);
  entry.face.weight = number(fields[5]);
  entry.face.synthetic_bold = fields[6] == "1";
  entry.face.scalable = fields[7] == "1";
  for (std::string_view name : split(fields[8], ','))
    if (!name.empty()) entry.face.families.emplace_back(name);
  return !entry.face.families.empty();
}

// Read once; empty when the page was built without fonts.
const std::vector<ManifestEntry>& manifest() {
  static const auto* const entries = [] {
    auto* read = new std::vector<ManifestEntry>;
    std::FILE* file = std::fopen(kManifestPath, "r");
    if (file == nullptr) return read;
    std::string line;
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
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

bool face_lookup_ready() {
  return !manifest().empty();
}

std::optional<InstalledFace> look_up_face(const std::string& family, bool bold, bool italic) {
  for (const ManifestEntry& entry : manifest())
    if (entry.bold == bold && entry.italic == italic && same_name(entry.family, family))
      return entry.face;
  return std::nullopt;
}

}  // namespace rastelle::text
