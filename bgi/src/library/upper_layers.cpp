// The runtime's table of the layers above it, filled from those layers, and what the first
// window needs of them.
#include "library/upper_layers.h"

#include <new>

#include "draw/default_state.h"
#include "image/menu_commands.h"
#include "image/picture_writer.h"
#include "runtime/upper_layers.h"
#include "text/face_match.h"
#include "text/menu_text.h"

namespace rastelle::library {

void prepare_upper_layers() {
  static const UpperLayers kLayers{
      .put_default_drawing_state = put_default_drawing_state,
      .menu_text = text::menu_text_painter(),
      .carry_out_menu_command = image::carry_out_menu_command,
      .write_picture_file = image::write_picture_file,
  };
  install_upper_layers(kLayers);
  try {
    // Fonts are found before the first window opens: later text calls need not look for them.
    text::prepare_fonts();
  } catch (const std::bad_alloc&) {
    // Then the text calls find their faces when they are first asked for.
  }
}

}  // namespace rastelle::library
