/*
 * Compares font names and forwards font lookups to the chosen platform's services, treating a
 * missing table or entry as a failed lookup.
 */
#include "platform/desktop/font_files.h"

#include <algorithm>

#include "platform/desktop/services.h"

namespace rastelle::desktop {

bool same_font_name(std::string_view a, std::string_view b) {
  // Both ends are given, so names of different lengths are unequal and neither is read past its
  // end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Independent of the locale; bytes outside A to Z must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

bool is_generic_family(std::string_view family) {
  return same_font_name(family, "serif") || same_font_name(family, "sans-serif") ||
         same_font_name(family, "monospace") || same_font_name(family, "cursive");
}

bool prepare_font_files() {
  const DesktopServices* services = chosen_services();
  return services != nullptr && services->prepare_fonts != nullptr && services->prepare_fonts();
}

std::optional<FaceFile> find_face_file(const FaceQuery& query) {
  const DesktopServices* services = chosen_services();
  if (services == nullptr || services->find_face == nullptr) return std::nullopt;
  return services->find_face(query);
}

}  // namespace rastelle::desktop
