/*
 * Stamps a fixed arrow bitmap into a 32-bit pixel buffer, skipping transparent cells and whatever
 * falls outside the frame.
 */
#include "platform/sdl/PointerArrow.h"

namespace pointer {
namespace {
// '#' rim, '.' fill, ' ' transparent.
constexpr const char* kShape[Height] = {
    "#          ",  //
    "##         ",  //
    "#.#        ",  //
    "#..#       ",  //
    "#...#      ",  //
    "#....#     ",  //
    "#.....#    ",  //
    "#......#   ",  //
    "#.......#  ",  //
    "#........# ",  //
    "#.....#####",  //
    "#..#..#    ",  //
    "#.# #..#   ",  //
    "##  #..#   ",  //
    "#    #..#  ",  //
    "     #..#  ",  //
    "      ##   ",  //
};
// These are the clip limits, and FrameW is also the row stride, so the buffer must have no row
// padding.
constexpr int FrameW = 640, FrameH = 350;
}  // namespace

void draw(uint32_t* frame, int x, int y, uint32_t fill, uint32_t rim) {
    for (int r = 0; r < Height; ++r) {
        int py = y + r;
        if (py < 0 || py >= FrameH) continue;
        for (int c = 0; c < Width; ++c) {
            int px = x + c;
            char p = kShape[r][c];
            // Without the column test, px = 640 would land on column 0 of the next row.
            if (p == ' ' || px < 0 || px >= FrameW) continue;
            frame[py * FrameW + px] = p == '#' ? rim : fill;
        }
    }
}

}  // namespace pointer
