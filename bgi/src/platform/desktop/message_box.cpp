#include "platform/desktop/message_box.h"

#include "platform/desktop/services.h"

namespace rastelle::desktop {

bool show_message_box(const std::string& title, const std::string& text) {
  const DesktopServices* services = chosen_services();
  return services != nullptr && services->message_box != nullptr &&
         services->message_box(title, text);
}

}  // namespace rastelle::desktop
