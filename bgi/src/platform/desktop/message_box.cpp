#include "platform/desktop/message_box.h"

namespace rastelle::desktop {

bool show_message_box(const std::string&, const std::string&) {
  return false;
}

}  // namespace rastelle::desktop
