/*
 * Passes a file to the page as a download, and works out from its kind and its path whether it is
 * to be removed afterwards.
 */
#include "platform/desktop/web/page_files.h"

#include <string_view>

#include "platform/desktop/web/page_desktop_calls.h"
#include "platform/desktop/web/page_dialogs.h"

namespace rastelle::desktop::web {

void offer_file(const std::string& path, OfferedFile kind) {
  const std::string_view folder = kDownloadFolder;
  // The slash check keeps similar names out: "/rastelle-downloads/a.txt" matches,
  // "/rastelle-downloads2/a.txt" does not.
  const bool in_download_folder = path.size() > folder.size() &&
                                  path.compare(0, folder.size(), folder) == 0 &&
                                  path[folder.size()] == '/';
  const bool remove = kind == OfferedFile::kTemporary || in_download_folder;
  rastelle_page_offer_file(path.data(), static_cast<int>(path.size()), remove ? 1 : 0);
}

}  // namespace rastelle::desktop::web
