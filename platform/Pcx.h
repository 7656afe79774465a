#pragma once
// PCX pictures: 16-colour planar (4 planes of 1 bit) and 256-colour (1 plane of 8 bits, VGA
// palette at the end) files, run-length encoded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Screen.h"

struct PcxImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // palette indices, row by row
    std::vector<Rgb> palette;     // 16 or 256 entries
};

// Decodes a PCX file; nothing when the bytes are not a PCX picture this decoder reads.
std::optional<PcxImage> decodePcx(const std::string& bytes);
// Encodes 16-colour indices as a 4-plane PCX with the standard palette (the title picture).
std::string encodePcx16(int width, int height, const std::vector<uint8_t>& pixels,
                        const std::array<Rgb, 256>& palette);
