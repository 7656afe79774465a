#pragma once
// The mouse pointer the window draws over the frame: an arrow of screen pixels, white with a
// black rim in the colours of the screen's palette, its tip at the pointer position.

#include <cstdint>

namespace pointer {

constexpr int Width = 11, Height = 17;

// Draws the arrow with its tip at (x, y) into a 640 x 350 ARGB frame, clipped to the frame.
void draw(uint32_t* frame, int x, int y, uint32_t fill, uint32_t rim);

}  // namespace pointer
