#include "platform/desktop/locale_paper.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace rastelle::desktop {
namespace {

// The territories whose locales (glibc's) print on Letter.
constexpr std::string_view kLetterTerritories[] = {"US", "CA", "MX", "BO", "CL", "CO", "CR",
                                                   "GT", "NI", "PA", "PH", "PR", "SV", "VE"};

#ifdef __GLIBC__  // the locale's own paper figures: glibc's
constexpr double kPointsPerMm = 72.0 / 25.4;
#endif

// The first of LC_ALL, LC_PAPER and LANG that is set and not empty, as the C library reads them.
const char* paper_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
  return nullptr;
}

#ifdef __GLIBC__
PageSize sheet(double width_mm, double height_mm) {
  // Letter's 216 x 279 mm are its rounded 8.5 x 11 inches.
  if (width_mm == 216 && height_mm == 279) return kLetterPaper;
  return PageSize{width_mm * kPointsPerMm, height_mm * kPointsPerMm};
}
#endif

}  // namespace

PageSize paper_of_territory(const char* locale_name) {
  if (locale_name == nullptr) return kA4Paper;
  const std::string_view name(locale_name);
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return kA4Paper;
  std::string_view territory = name.substr(underscore + 1);
  territory = territory.substr(0, territory.find_first_of(".@"));
  const bool letter = std::find(std::begin(kLetterTerritories), std::end(kLetterTerritories),
                                territory) != std::end(kLetterTerritories);
  return letter ? kLetterPaper : kA4Paper;
}

PageSize locale_paper() {
  const char* name = paper_locale_name();
  if (name == nullptr) return kA4Paper;
#ifdef __GLIBC__
  // The locale's own figures, in millimetres, when it is installed (the C locale says A4).
  if (locale_t paper = newlocale(LC_PAPER_MASK, name, static_cast<locale_t>(0))) {
    const auto figure = [&](nl_item item) {
      return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, paper)));
    };
    const int width = figure(_NL_PAPER_WIDTH), height = figure(_NL_PAPER_HEIGHT);
    freelocale(paper);
    if (width > 0 && height > 0 && width <= 2000 && height <= 2000) return sheet(width, height);
  }
#endif
  return paper_of_territory(name);
}

}  // namespace rastelle::desktop
