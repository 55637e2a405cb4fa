/*
 * Passes a finished file to the chosen platform's services, or does nothing where they have no
 * such entry.
 */
#include "platform/desktop/file_offer.h"

#include "platform/desktop/services.h"

namespace rastelle::desktop {

void offer_file(const std::string& path, OfferedFile kind) {
  const DesktopServices* services = chosen_services();
  if (services != nullptr && services->offer_file != nullptr) services->offer_file(path, kind);
}

}  // namespace rastelle::desktop
