// Files written for the user — a picture saved through the save dialog, a snapshot, a recording —
// handed to the user where the program's files are out of the user's reach (the browser offers
// each as a download, services.h); elsewhere the file is where the user finds it already.
#pragma once

#include <string>

namespace rastelle::desktop {

enum class OfferedFile {
  kKept,       // the file stays where it was written (unless the platform's own dialog put it
               // in a folder of the platform's, which is emptied as the file is handed over)
  kTemporary,  // written only to be handed over: the platform may remove it once it has
};

// Offers the complete file at `path` to the user; does nothing on a platform whose files the
// user sees in place.
void offer_file(const std::string& path, OfferedFile kind);

}  // namespace rastelle::desktop
