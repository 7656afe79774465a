/*
 * Converts between PCX bytes held in a string and rows of palette indices. Decoding checks the
 * 128-byte header, unpacks one scan line at a time into a buffer, turns it into indices and picks
 * the palette last. Encoding writes 16 colours only: a header, then each row split into four bit
 * planes that are packed into runs.
 */
#include "platform/Pcx.h"

namespace {

// Reads the low byte first: 0x80 0x02 gives 0x0280, which is 640. The casts to uint8_t keep a
// signed char from extending its sign; the caller must know that at + 1 lies inside the string.
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

}  // namespace

std::optional<PcxImage> decodePcx(const std::string& b) {
    if (b.size() < 128 || static_cast<uint8_t>(b[0]) != 0x0A || b[2] != 1) return std::nullopt;
    int bpp = static_cast<uint8_t>(b[3]);
    int xmin = le16(b, 4), ymin = le16(b, 6), xmax = le16(b, 8), ymax = le16(b, 10);
    int planes = static_cast<uint8_t>(b[65]);
    int bytesPerLine = le16(b, 66);
    if (xmax < xmin || ymax < ymin) return std::nullopt;
    PcxImage img;
    img.width = xmax - xmin + 1;
    img.height = ymax - ymin + 1;
    if (img.width > 4096 || img.height > 4096 || bytesPerLine == 0 || bytesPerLine > 8192)
        return std::nullopt;
    bool planar16 = bpp == 1 && planes == 4;
    bool vga256 = bpp == 8 && planes == 1;
    bool mono = bpp == 1 && planes == 1;
    if (!planar16 && !vga256 && !mono) return std::nullopt;
    // The pixel loop reads scan up to column width - 1 without a check, so a line has to cover the
    // row: 640 pixels need 80 bytes at 1 bit each, 640 bytes at 8 bits.
    if ((planar16 || mono) && bytesPerLine * 8 < img.width) return std::nullopt;
    if (vga256 && bytesPerLine < img.width) return std::nullopt;

    size_t pos = 128;
    size_t lineBytes = static_cast<size_t>(bytesPerLine) * planes;
    std::vector<uint8_t> scan(lineBytes);
    img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
    for (int y = 0; y < img.height; ++y) {
        size_t filled = 0;
        while (filled < lineBytes) {
            if (pos >= b.size()) return std::nullopt;
            uint8_t v = static_cast<uint8_t>(b[pos++]);
            size_t count = 1;
            // Two set top bits mark a run, its length in the low six bits: 0xC5 0x07 yields five
            // bytes of 7. A length of 0 uses up both bytes and yields none.
            if ((v & 0xC0) == 0xC0) {
                count = v & 0x3F;
                if (pos >= b.size()) return std::nullopt;
                v = static_cast<uint8_t>(b[pos++]);
            }
            // A run may cross from one plane into the next, but it is cut at the end of the line.
            for (size_t k = 0; k < count && filled < lineBytes; ++k) scan[filled++] = v;
        }
        uint8_t* row = &img.pixels[static_cast<size_t>(y) * img.width];
        for (int x = 0; x < img.width; ++x) {
            if (vga256) {
                row[x] = scan[x];
            } else {
                uint8_t idx = 0;
                for (int p = 0; p < planes; ++p) {
                    // Planes lie one after another in scan. Pixel 10 is bit 0x20 of byte 1 in
                    // each; set in planes 0 and 2 it becomes index 5.
                    uint8_t byte = scan[p * bytesPerLine + (x >> 3)];
                    if (byte & (0x80 >> (x & 7))) idx |= static_cast<uint8_t>(1 << p);
                }
                row[x] = mono && idx ? 15 : idx;  // monochrome: white on black
            }
        }
    }
    if (vga256) {
        // The palette is located from the end of the file: a marker byte, then 768 bytes of r, g,
        // b triples.
        if (b.size() < 769 || static_cast<uint8_t>(b[b.size() - 769]) != 0x0C) return std::nullopt;
        size_t at = b.size() - 768;
        for (int i = 0; i < 256; ++i)
            img.palette.push_back({static_cast<uint8_t>(b[at + 3 * i]),
                                   static_cast<uint8_t>(b[at + 3 * i + 1]),
                                   static_cast<uint8_t>(b[at + 3 * i + 2])});
    } else if (mono || b[1] == 3) {
        // No palette of its own: a monochrome picture, or a version 3 file (whose header
        // palette is not filled in).
        const auto& standard = standardPalette();
        img.palette.assign(standard.begin(), standard.end());
    } else {
        for (int i = 0; i < 16; ++i)
            img.palette.push_back({static_cast<uint8_t>(b[16 + 3 * i]),
                                   static_cast<uint8_t>(b[17 + 3 * i]),
                                   static_cast<uint8_t>(b[18 + 3 * i])});
    }
    return img;
}

std::string encodePcx16(int width, int height, const std::vector<uint8_t>& pixels,
                        const std::array<Rgb, 256>& palette) {
    int bytesPerLine = (width + 7) / 8;
    // Lines are padded to an even number of bytes: width 17 needs 3 and gets 4.
    if (bytesPerLine & 1) ++bytesPerLine;
    std::string out(128, '\0');
    auto put16 = [&](size_t at, int v) {
        out[at] = static_cast<char>(v & 0xFF);
        out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 1;
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    for (int i = 0; i < 16; ++i) {
        out[16 + 3 * i] = static_cast<char>(palette[i].r);
        out[17 + 3 * i] = static_cast<char>(palette[i].g);
        out[18 + 3 * i] = static_cast<char>(palette[i].b);
    }
    out[65] = 4;
    put16(66, bytesPerLine);
    put16(68, 1);
    std::vector<uint8_t> scan(static_cast<size_t>(bytesPerLine) * 4);
    for (int y = 0; y < height; ++y) {
        std::fill(scan.begin(), scan.end(), 0);
        for (int x = 0; x < width; ++x) {
            // Four planes carry only the low four bits, so indices have to be 0-15 to survive.
            uint8_t idx = pixels[static_cast<size_t>(y) * width + x];
            for (int p = 0; p < 4; ++p)
                if (idx & (1 << p))
                    scan[p * bytesPerLine + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        for (int p = 0; p < 4; ++p) {
            size_t i = p * bytesPerLine, end = i + bytesPerLine;
            while (i < end) {
                uint8_t v = scan[i];
                size_t run = 1;
                while (i + run < end && scan[i + run] == v && run < 63) ++run;
                // A lone byte with both top bits set would be read as a count, so it is written as
                // a run of 1: 0xFF becomes 0xC1 0xFF. Runs stop at 63, the most that six bits
                // hold, and at the end of the plane.
                if (run > 1 || (v & 0xC0) == 0xC0) out.push_back(static_cast<char>(0xC0 | run));
                out.push_back(static_cast<char>(v));
                i += run;
            }
        }
    }
    return out;
}
