// The paper that the user's locale prints on: Letter in the territories that use it, A4
// elsewhere.
#pragma once

#include "platform/desktop/print_page.h"

namespace rastelle::desktop {

inline constexpr PageSize kA4Paper{595.28, 841.89};
inline constexpr PageSize kLetterPaper{612.0, 792.0};

// The paper of the locale that LC_ALL, LC_PAPER or LANG names, in that order: its own paper
// size (glibc's LC_PAPER data) when the locale is installed, else Letter for the territories
// whose locales use Letter (US, CA, MX, the Philippines and eight more of the Americas); A4
// for the C and POSIX locales and everywhere else. The whole sheet is printable.
PageSize locale_paper();

// The paper of a locale name such as "en_US.UTF-8" or "fr_CA@euro" by its territory alone.
PageSize paper_of_territory(const char* locale_name);

}  // namespace rastelle::desktop
