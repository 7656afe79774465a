/*
 * Decodes a PNG through libpng into one packed number per pixel and lists the rows in which two
 * such pictures differ. readShot owns the file, readPng the libpng structures and the place errors
 * jump back to, and readRows does the decoding. A failed open or decode ends as an empty Shot,
 * which differingRows as its first picture reports as differing sizes.
 */
#include "tests/support/Shot.h"

#include <png.h>

#include <cstdio>

namespace {

// The rows of the picture into `shot`; libpng's errors jump out of here to readShot, which
// holds nothing that this changes but `shot` itself.
[[gnu::noinline]] void readRows(png_structp png, png_infop info, Shot* shot) {
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_palette_to_rgb(png);
    png_set_strip_alpha(png);
    // Brings the info up to date with the conversions set above, so that the row size asked for
    // next is that of a converted row: 640 RGB pixels take 1920 bytes.
    png_read_update_info(png, info);
    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> row(rowBytes);
    shot->width = w;
    shot->height = h;
    shot->rgb.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        // The second condition keeps x inside the row buffer; pixels not reached stay 0. Bytes
        // 0x12, 0x34, 0x56 become 0x123456.
        for (int x = 0; x < w && static_cast<size_t>(x * 3 + 2) < rowBytes; ++x)
            shot->rgb[static_cast<size_t>(y) * w + x] =
                static_cast<uint32_t>(row[x * 3]) << 16 | row[x * 3 + 1] << 8 | row[x * 3 + 2];
    }
}

// Reads the PNG of the open file into `shot`; false when it is no readable PNG.
[[gnu::noinline]] bool readPng(FILE* f, Shot* shot) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 at first; a later libpng error comes back here with another value and takes
    // the same cleanup as a failed creation.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    readRows(png, info, shot);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

Shot readShot(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    Shot shot;
    bool read = readPng(f, &shot);
    std::fclose(f);
    return read ? shot : Shot{};
}

std::vector<std::string> differingRows(const Shot& a, const Shot& b, int x1, int y1, int x2,
                                       int y2) {
    std::vector<std::string> out;
    // Two unreadable shots are both empty and must not pass as equal.
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return {"sizes differ"};
    for (int y = y1; y <= y2 && y < a.height; ++y) {
        // -1 means no difference yet. Differences at x=10 and x=20 give "x=10..20", even if the
        // pixels between agree.
        int first = -1, last = -1;
        for (int x = x1; x <= x2 && x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first >= 0)
            out.push_back("y=" + std::to_string(y) + " x=" + std::to_string(first) + ".." +
                          std::to_string(last));
    }
    return out;
}
