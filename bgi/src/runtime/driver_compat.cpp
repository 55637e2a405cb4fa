// The driver-and-mode side of the interface: every window answers as a VGA adapter in its
// 640 x 480 mode, initgraph opens a window of the size of the driver and mode asked for (the
// public call is the library's, library/initgraph.cpp; setgraphmode is the drawing layer's),
// and the error state that graphresult reports belongs to each window.
#include <graphics.h>

#include <cstdio>

#include "runtime/drawing_frame.h"
#include "runtime/driver_modes.h"
#include "runtime/system_metrics.h"
#include "runtime/window_table.h"

using namespace rastelle;

namespace {

struct Size {
  int width = 0;
  int height = 0;
};

// The drawing-area size of a driver 1-10 in a mode; 0 x 0 for a mode the driver does not have.
Size mode_size(int driver, int mode) {
  const auto pick = [mode](std::initializer_list<Size> modes) {
    if (mode < 0 || static_cast<std::size_t>(mode) >= modes.size()) return Size{};
    return modes.begin()[mode];
  };
  switch (driver) {
    case CGA:
      return pick({{320, 200}, {320, 200}, {320, 200}, {320, 200}, {640, 200}});
    case MCGA:
      return pick({{320, 200}, {320, 200}, {320, 200}, {320, 200}, {640, 200}, {640, 480}});
    case EGA:
    case EGA64:
      return pick({{640, 200}, {640, 350}});
    case EGAMONO:
      return Size{640, 350};
    case IBM8514:
      return pick({{640, 480}, {1024, 768}});
    case HERCMONO:
      return Size{720, 348};
    case ATT400:
      return pick({{320, 200}, {320, 200}, {320, 200}, {320, 200}, {640, 200}, {640, 400}});
    case VGA:
      return pick({{640, 200}, {640, 350}, {640, 480}});
    case PC3270:
      return Size{720, 350};
    default:
      return Size{};
  }
}

// The modes of a driver, as getmoderange reports them; false for an unknown driver.
bool mode_range(int driver, int& lowest, int& highest) {
  switch (driver) {
    case CURRENT_DRIVER:
    case VGA:
      lowest = VGALO, highest = VGAHI;
      return true;
    case CGA:
      lowest = CGAC0, highest = CGAHI;
      return true;
    case MCGA:
    case ATT400:
      lowest = 0, highest = 5;
      return true;
    case EGA:
    case EGA64:
    case IBM8514:
      lowest = 0, highest = 1;
      return true;
    case EGAMONO:
      lowest = highest = EGAMONOHI;
      return true;
    case HERCMONO:
    case PC3270:
      lowest = highest = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace rastelle {

GraphWindow graph_window_for(int* driver, int* mode) {
  // A null pointer reads as DETECT (or mode 0) and is not written.
  const int asked_driver = driver != nullptr ? *driver : DETECT;
  const int asked_mode = mode != nullptr ? *mode : 0;
  GraphWindow window;
  Size size;
  if (asked_driver == DETECT) {
    if (driver != nullptr) *driver = VGA;
    if (mode != nullptr) *mode = VGAHI;
    size = mode_size(VGA, VGAHI);
  } else if (asked_driver >= CGA && asked_driver <= PC3270) {
    size = mode_size(asked_driver, asked_mode);
  } else {
    size = mode_size(CGA, asked_mode);
    window.invalid_driver = true;
  }
  window.width = size.width;
  window.height = size.height;
  return window;
}

}  // namespace rastelle

void detectgraph(int* driver, int* mode) {
  if (driver != nullptr) *driver = VGA;
  if (mode != nullptr) *mode = VGAHI;
}

char* getdrivername() {
  // Copied afresh each time: the classic signature lets the caller write into it.
  static char name[8];
  std::snprintf(name, sizeof name, "%s", "EGAVGA");
  return name;
}

int getgraphmode() {
  return VGAHI;
}

int getmaxmode() {
  return VGAHI;
}

char* getmodename(int /*mode*/) {
  // Large enough for any two ints, so the text is never cut short.
  static char mode_name[32];
  const WindowData& window = current_window();
  std::snprintf(mode_name, sizeof mode_name, "%d*%d VGAHI", window.client_width,
                window.client_height);
  return mode_name;
}

void getmoderange(int driver, int* lowest, int* highest) {
  WindowData& window = current_window();
  int low = -1, high = -1;
  if (!mode_range(driver, low, high)) window.last_error = grInvalidDriver;
  if (lowest != nullptr) *lowest = low;
  if (highest != nullptr) *highest = high;
}

int graphresult() {
  WindowData& window = current_window();
  const int code = window.last_error;
  window.last_error = grOk;
  return code;
}

void restorecrtmode() {}

void getaspectratio(int* x, int* y) {
  const WindowData& window = current_window();
  if (x != nullptr) *x = window.aspect_x;
  if (y != nullptr) *y = window.aspect_y;
}

void setaspectratio(int x, int y) {
  WindowData& window = current_window();
  window.aspect_x = x;
  window.aspect_y = y;
}

// The widest and tallest drawing areas whose framed, captioned window fits on the screen, and
// the outer size of the current window (with a caption bar, whether it has one or not).
int getmaxwidth() {
  const SystemMetrics m = system_metrics();
  return m.screen_width - 2 * m.frame_x;
}

int getmaxheight() {
  const SystemMetrics m = system_metrics();
  return m.screen_height - m.caption_height - 2 * m.frame_y;
}

int getwindowwidth() {
  const WindowData& window = current_window();
  const SystemMetrics m = system_metrics();
  return window.client_width + 2 * m.frame_x;
}

int getwindowheight() {
  const WindowData& window = current_window();
  const SystemMetrics m = system_metrics();
  return window.client_height + m.caption_height + 2 * m.frame_y;
}

// ---- Loadable drivers and fonts: built in here, so nothing is ever loaded ------------------

void CGA_driver() {}
void EGAVGA_driver() {}
void IBM8514_driver() {}
void Herc_driver() {}
void ATT_driver() {}
void PC3270_driver() {}
void triplex_font() {}
void small_font() {}
void sansserif_font() {}
void gothic_font() {}

int registerbgidriver(void (*driver)(void)) {
  const struct {
    void (*code)();
    int number;
  } drivers[] = {{CGA_driver, CGA},       {EGAVGA_driver, VGA}, {IBM8514_driver, IBM8514},
                 {Herc_driver, HERCMONO}, {ATT_driver, ATT400}, {PC3270_driver, PC3270}};
  for (const auto& d : drivers) {
    if (d.code == driver) return d.number;
  }
  return grInvalidDriver;
}

int registerbgifont(void (*font)(void)) {
  const struct {
    void (*code)();
    int number;
  } fonts[] = {{triplex_font, TRIPLEX_FONT},
               {small_font, SMALL_FONT},
               {sansserif_font, SANS_SERIF_FONT},
               {gothic_font, GOTHIC_FONT}};
  for (const auto& f : fonts) {
    if (f.code == font) return f.number;
  }
  return grInvalidFontNum;
}

int installuserdriver(const char* /*name*/, int (* /*detect*/)(void)) {
  // Driver files cannot be loaded: the answer of a full driver table.
  return grError;
}

int installuserfont(const char* /*name*/) {
  // Font files cannot be loaded: the answer of a full font table.
  return grError;
}

unsigned setgraphbufsize(unsigned size) {
  // Kept and reported back only; flood fills here need no fixed buffer.
  static unsigned buffer_size = 4096;
  const unsigned previous = buffer_size;
  buffer_size = size;
  return previous;
}
