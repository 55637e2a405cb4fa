// Capturing a rectangle of a window's page, for saving and printing it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/raster/surface.h"
#include "runtime/window_data.h"

namespace rastelle::image {

// A capture rectangle after limiting: upper-left corner (page coordinates, the viewport origin
// still to be applied) and size, each side at least 1 pixel.
struct CaptureRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const CaptureRect&, const CaptureRect&) = default;
};

// Limits each coordinate against a window of width x height pixels on its own: below 0 becomes
// 0; left at or past the width becomes width - 1; top, right and bottom are cut to height,
// width and height. The capture is |right - left| + 1 by |bottom - top| + 1 pixels from
// (left, top), so right and bottom may stand one past the page.
CaptureRect limit_capture(int left, int top, int right, int bottom, int width, int height);

// Where a capture rectangle is counted from: the viewport's origin, as for every drawing call
// (writeimagefile and printimage), or the window's top-left corner (the window menu's commands,
// which save and print what the window shows).
enum class CaptureOrigin { kViewport, kWindow };

// Copies the limited rectangle of the window's active page (active true) or visual page into a
// new surface, holding the window's drawing lock only while the pixels are copied. Pixels of
// the capture outside the page are black; the byte without colour is 0. Null when the drawing
// lock could not be had within the drawing calls' wait, or memory is short.
std::optional<raster::Surface> capture_window(WindowData& window, int left, int top, int right,
                                              int bottom, bool active,
                                              CaptureOrigin origin = CaptureOrigin::kViewport);

// writeimagefile and printimage with the capture's origin chosen.
void write_window_image(const char* filename, int left, int top, int right, int bottom, bool active,
                        WindowHandle window, CaptureOrigin origin);
void print_window(const char* title, double width, double left_margin, double top_margin, int left,
                  int top, int right, int bottom, bool active, WindowHandle window,
                  CaptureOrigin origin);

}  // namespace rastelle::image
