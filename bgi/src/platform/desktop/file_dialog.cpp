/*
 * Looks for an answer in the environment before asking the chosen platform's services, so a run
 * with a preset name needs no dialog.
 */
#include "platform/desktop/file_dialog.h"

#include <cstdlib>

#include "platform/desktop/services.h"

namespace rastelle::desktop {

const char* answer_variable(FileDialogKind kind) {
  return kind == FileDialogKind::kSave ? "RASTELLE_SAVE_PATH" : "RASTELLE_OPEN_PATH";
}

std::optional<std::string> choose_file(const FileDialogRequest& request) {
  if (const char* answer = std::getenv(answer_variable(request.kind));
      answer != nullptr && *answer != '\0')
    return std::string(answer);
  const DesktopServices* services = chosen_services();
  // No table, or no entry in it, gives the same result as cancelling.
  if (services == nullptr || services->choose_file == nullptr) return std::nullopt;
  return services->choose_file(request);
}

}  // namespace rastelle::desktop
