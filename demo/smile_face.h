// Renders one smiling face into the current window and captures it as a mask and a sprite.
#pragma once

// Draws a face of the given colour and radius in the box from (left, top) to
// (left + 2 * radius, top + 2 * radius) and returns the sprite block (black outside the disc, the
// face inside); stores the mask block (white outside the disc, black inside) through mask. Both
// are malloc'd image blocks that the caller frees. The finished sprite stays visible in the box;
// the drawing colour is then 0 and the fill solid in colour 0.
void* drawSmileFace(int color, int left, int top, int radius, void** mask);
