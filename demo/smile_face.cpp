#include "smile_face.h"

#include <graphics.h>

#include <cstdlib>

namespace {

// Truncation toward zero of a product formed in double precision.
int scaled(double base, int radius, double factor) {
  return static_cast<int>(base + radius * factor);
}

}  // namespace

void* drawSmileFace(int color, int left, int top, int radius, void** mask) {
  const int right = left + 2 * radius;
  const int bottom = top + 2 * radius;
  const int cx = left + radius;
  const int cy = top + radius;

  // The mask: the box white, then the disc black.
  setcolor(WHITE);
  rectangle(left, top, right, bottom);
  setfillstyle(SOLID_FILL, WHITE);
  floodfill(cx, cy, WHITE);
  setcolor(BLACK);
  circle(cx, cy, radius);
  setfillstyle(SOLID_FILL, BLACK);
  floodfill(cx, cy, BLACK);
  *mask = std::malloc(imagesize(left, top, right, bottom));
  getimage(left, top, right, bottom, *mask);

  // Clear the box to black: the fill runs from the top-left corner through the white ring.
  setcolor(WHITE);
  rectangle(left, top, right, bottom);
  setfillstyle(SOLID_FILL, BLACK);
  floodfill(left + 1, top + 1, BLACK);

  // The face disc and its light grey rim.
  setcolor(color);
  circle(cx, cy, radius);
  setfillstyle(SOLID_FILL, color);
  floodfill(cx, cy, color);
  setcolor(LIGHTGRAY);
  circle(cx, cy, radius);

  // Two narrow upright eyes.
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  const int eye_y = scaled(top, radius, 0.41);
  const int eye_rx = scaled(0, radius, 0.08);
  const int eye_ry = scaled(0, radius, 0.24);
  fillellipse(scaled(left, radius, 0.76), eye_y, eye_rx, eye_ry);
  fillellipse(scaled(left, radius, 1.24), eye_y, eye_rx, eye_ry);

  // A thick smile: three lower arcs from 205 to 335 degrees.
  const int smile_rx = scaled(0, radius, 0.8);
  ellipse(cx, cy, 205, 335, smile_rx, scaled(0, radius, 0.36));
  ellipse(cx, cy, 205, 335, smile_rx, scaled(0, radius, 0.40));
  ellipse(cx, cy, 205, 335, smile_rx, scaled(0, radius, 0.44));

  void* sprite = std::malloc(imagesize(left, top, right, bottom));
  getimage(left, top, right, bottom, sprite);
  return sprite;
}
