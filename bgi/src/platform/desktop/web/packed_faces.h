// Font files in the browser: the fonts are packed beside the page at the paths they have on
// Linux, with a manifest (/usr/share/rastelle/fonts.txt) of what fontconfig answered there for
// every family and style of the library's faces (scripts/web/pack_fonts.py), so that a page
// chooses exactly the faces that the same program chooses on Linux.
#pragma once

#include <optional>

#include "platform/desktop/font_files.h"

namespace rastelle::desktop::packed {

// Reads the manifest (once); false when the page was built without fonts.
bool prepare_fonts();
// The manifest's answer for the query; null for a family it does not list.
std::optional<FaceFile> find_face(const FaceQuery& query);

}  // namespace rastelle::desktop::packed
