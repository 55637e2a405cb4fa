// The font files of the Linux rows, through fontconfig (the rows' entries of services.h, which
// says what each does).
#pragma once

#include <optional>

#include "platform/desktop/font_files.h"

namespace rastelle::desktop::fontconfig {

bool prepare_fonts();
std::optional<FaceFile> find_face(const FaceQuery& query);

}  // namespace rastelle::desktop::fontconfig
