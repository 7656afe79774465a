#pragma once
// Reads back the screenshots judex-play writes (640 x 350 RGB PNG), to compare the screen before
// a dialog or message with the screen after it.

#include <cstdint>
#include <string>
#include <vector>

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The picture of a PNG file; an empty Shot when it cannot be read.
Shot readShot(const std::string& path);

// The pixel rows of the rectangle (inclusive) in which the two shots differ, each as
// "y=Y x=FIRST..LAST"; empty when they agree there.
std::vector<std::string> differingRows(const Shot& a, const Shot& b, int x1, int y1, int x2,
                                       int y2);
