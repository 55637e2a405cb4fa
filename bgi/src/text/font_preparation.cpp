/*
 * Sets up the font lookup, then matches a face for each BGI font number.
 */
#include <mutex>

#include "platform/desktop/font_files.h"
#include "text/bgi_fonts.h"
#include "text/face_match.h"
#include "text/font_engine.h"

namespace rastelle::text {

void prepare_fonts() {
  static std::once_flag once;
  // If a step throws, the flag stays unset and the next call retries.
  std::call_once(once, [] {
    desktop::prepare_font_files();
    (void)console_font();
    for (int font = 0; font < kBgiFontCount; ++font) {
      BgiTextStyle style;
      style.font = font;
      (void)choose_face(bgi_font_request(style));
    }
  });
}

}  // namespace rastelle::text
