// Files handed to the user in the browser: each is offered as a download under its own name and
// listed in the page (a link to fetch it again). Files in the save dialog's folder, and files
// written only to be handed over, leave the program's file system once offered.
#pragma once

#include <string>

#include "platform/desktop/file_offer.h"

namespace rastelle::desktop::web {

void offer_file(const std::string& path, OfferedFile kind);

}  // namespace rastelle::desktop::web
