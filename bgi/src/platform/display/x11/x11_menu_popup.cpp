/*
 * Puts a ready-drawn menu picture into its own X window over the owner's and reports pointer
 * events there in the owner's drawing-area coordinates. The picture is copied into an XImage,
 * which stays in X11MenuPopup so that exposures can be repainted. Positions and sizes kept there
 * are screen pixels, while callers pass and receive page pixels. The window is created at the
 * first show, reused after hiding and released by destroy_menu_popup.
 */
#include "platform/display/x11/x11_menu_popup.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace rastelle::display {
namespace {

int lowest_bit(unsigned long mask) {
  return mask == 0 ? 0 : __builtin_ctzl(mask);
}

// Our 0x00RRGGBB pixel in the visual's format.
unsigned long to_visual(const Visual* v, raster::Pixel p) {
  const auto channel = [](unsigned long mask, unsigned value) {
    // Keeps the top bits when the mask has fewer than eight: for red mask 0xF800, 0x80 >> 3 is 16,
    // and 16 << 11 is 0x8000. An empty mask gives 0.
    const int bits = std::min(8, __builtin_popcountl(mask));
    return (static_cast<unsigned long>(value) >> (8 - bits)) << lowest_bit(mask);
  };
  return channel(v->red_mask, (p >> 16) & 0xff) | channel(v->green_mask, (p >> 8) & 0xff) |
         channel(v->blue_mask, p & 0xff);
}

void free_image(X11MenuPopup& popup) {
  if (popup.image != nullptr) XDestroyImage(popup.image);  // frees the pixels (malloc'd)
  popup.image = nullptr;
}

bool make_image(X11MenuPopup& popup, const X11MenuOwner& owner, const raster::Surface& picture) {
  // Dropped first, so a failure below leaves popup.image null and paint does nothing.
  free_image(popup);
  const int n = owner.scale;
  XImage* image = XCreateImage(owner.display, owner.visual, static_cast<unsigned>(owner.depth),
                               ZPixmap, 0, nullptr, static_cast<unsigned>(picture.width() * n),
                               static_cast<unsigned>(picture.height() * n), 32, 0);
  if (image == nullptr) return false;
  image->data = static_cast<char*>(
      std::calloc(static_cast<std::size_t>(image->bytes_per_line), picture.height() * n));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return false;
  }
  // Division by n repeats a picture pixel as an n x n block: with n = 2, picture column 3 fills
  // image columns 6 and 7.
  for (int y = 0; y < picture.height() * n; ++y)
    for (int x = 0; x < picture.width() * n; ++x)
      XPutPixel(image, x, y, to_visual(owner.visual, picture.row(y / n)[x / n]));
  popup.image = image;
  return true;
}

void paint(X11MenuPopup& popup, const X11MenuOwner& owner) {
  if (popup.image == nullptr || !popup.shown) return;
  XPutImage(owner.display, popup.window, owner.gc, popup.image, 0, 0, 0, 0,
            static_cast<unsigned>(popup.width), static_cast<unsigned>(popup.height));
  XFlush(owner.display);
}

void hide(X11MenuPopup& popup, const X11MenuOwner& owner) {
  if (!popup.shown) return;
  popup.shown = false;
  XUngrabKeyboard(owner.display, CurrentTime);
  XUngrabPointer(owner.display, CurrentTime);
  XUnmapWindow(owner.display, popup.window);
  XFlush(owner.display);
}

}  // namespace

void show_menu_popup(X11MenuPopup& popup, const X11MenuOwner& owner, const raster::Surface* picture,
                     int x, int y) {
  if (picture == nullptr || picture->width() <= 0 || picture->height() <= 0) {
    hide(popup, owner);
    return;
  }
  // The pixels are copied, so the picture need not outlive this call. On failure the popup is
  // hidden, which also gives up its grabs.
  if (!make_image(popup, owner, *picture)) {
    hide(popup, owner);
    return;
  }
  const int n = owner.scale;
  x *= n;  // screen pixels from here on
  y *= n;
  // Compared before the new size overwrites the old one. A popup that was pushed back onto the
  // screen differs from the requested place, so it is placed again.
  const bool moved = !popup.shown || popup.x != x || popup.y != y ||
                     popup.width != picture->width() * n || popup.height != picture->height() * n;
  popup.width = picture->width() * n;
  popup.height = picture->height() * n;
  if (popup.window == 0) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.save_under = True;
    a.border_pixel = 0;
    a.background_pixmap = None;
    a.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    popup.window = XCreateWindow(
        owner.display, owner.root, 0, 0, static_cast<unsigned>(popup.width),
        static_cast<unsigned>(popup.height), 0, owner.depth, InputOutput, owner.visual,
        CWOverrideRedirect | CWSaveUnder | CWBorderPixel | CWBackPixmap | CWEventMask, &a);
  }
  if (moved) {
    // The drawing-area point on the screen; the popup stays on the screen.
    int root_x = 0, root_y = 0;
    ::Window child;
    XTranslateCoordinates(owner.display, owner.window, owner.root, owner.frame_x + x,
                          owner.frame_y + y, &root_x, &root_y, &child);
    const int screen = DefaultScreen(owner.display);
    // The outer max wins when the popup is larger than the screen. On a 1920-pixel screen a
    // 300-pixel popup asked for at 1800 lands at 1620; a 2000-pixel one starts at 0.
    root_x = std::max(0, std::min(root_x, DisplayWidth(owner.display, screen) - popup.width));
    root_y = std::max(0, std::min(root_y, DisplayHeight(owner.display, screen) - popup.height));
    // Pointer positions come relative to the popup: keep its place in drawing-area terms.
    int owner_x = 0, owner_y = 0;
    XTranslateCoordinates(owner.display, owner.root, owner.window, root_x, root_y, &owner_x,
                          &owner_y, &child);
    popup.x = owner_x - owner.frame_x;
    popup.y = owner_y - owner.frame_y;
    XMoveResizeWindow(owner.display, popup.window, root_x, root_y,
                      static_cast<unsigned>(popup.width), static_cast<unsigned>(popup.height));
  }
  if (!popup.shown) {
    // Mapping must precede the grabs: the server refuses a grab on a window that is not viewable.
    XMapRaised(owner.display, popup.window);
    XSync(owner.display, False);
    popup.shown = true;
    // The menu takes the keyboard and the pointer while it is up: keys reach it wherever the
    // focus was, and a click anywhere outside closes it.
    XGrabKeyboard(owner.display, popup.window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XGrabPointer(owner.display, popup.window, False,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
  }
  paint(popup, owner);
}

// Screen pixels to drawing-area pixels: the one whose block holds the point.
static int to_page(int v, int scale) {
  // Rounds down below zero too: with scale 2, -1 gives -1 and -3 gives -2, where plain division
  // would give 0 and -1.
  return v >= 0 ? v / scale : -((-v + scale - 1) / scale);
}

// True means out is filled in. False with mine set means the event is used up; false with mine
// clear leaves it to the caller.
bool translate_menu_event(X11MenuPopup& popup, const X11MenuOwner& owner, XEvent& xe, Event& out,
                          bool& mine) {
  const int n = owner.scale;
  mine = popup.window != 0 && xe.xany.window == popup.window;
  if (!mine) return false;
  switch (xe.type) {
    case Expose:
      if (xe.xexpose.count == 0) paint(popup, owner);
      return false;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = xe.xbutton;
      // Wheel steps arrive as buttons 4 and 5; they end here, since mine stays true.
      if (b.button > Button3) return false;
      out.type = xe.type == ButtonPress ? EventType::kButtonPress : EventType::kButtonRelease;
      out.button = static_cast<int>(b.button);
      // popup.x turns a popup position into an owner position before scaling: with n = 2, 7 + 40 =
      // 47 gives page pixel 23.
      out.x = to_page(b.x + popup.x, n);
      out.y = to_page(b.y + popup.y, n);
      out.root_x = to_page(b.x_root, n);
      out.root_y = to_page(b.y_root, n);
      return true;
    }
    case MotionNotify:
      out.type = EventType::kMotion;
      out.x = to_page(xe.xmotion.x + popup.x, n);
      out.y = to_page(xe.xmotion.y + popup.y, n);
      out.root_x = to_page(xe.xmotion.x_root, n);
      out.root_y = to_page(xe.xmotion.y_root, n);
      return true;
    default:
      mine = false;  // keys are translated as the owner's own
      return false;
  }
}

void destroy_menu_popup(X11MenuPopup& popup, Display* display, bool connected) {
  free_image(popup);
  // Without a connection no request is sent; the image is client memory and is freed either way.
  if (connected && popup.window != 0) XDestroyWindow(display, popup.window);
  popup.window = 0;
  popup.shown = false;
}

}  // namespace rastelle::display
