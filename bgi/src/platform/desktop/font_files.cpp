#include "platform/desktop/font_files.h"

#include "platform/desktop/services.h"

namespace rastelle::desktop {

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
