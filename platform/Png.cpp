/*
 * Encodes the visible rows of a Screen as an 8-bit RGB PNG, looking up each pixel's index in the
 * palette and handing libpng one row at a time.
 */
#include "platform/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/DosError.h"
#include "platform/Screen.h"

void writeScreenPng(const Screen& screen, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw DosError(dosErrorFromErrno(errno), "cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // png_jmpbuf needs a live structure, so the null checks have to come first. A later libpng
    // error jumps back to this setjmp, which then returns nonzero and enters the branch.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw DosError(dos_error::DeviceIo, "cannot write " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, Screen::Width, Screen::VisibleHeight, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(Screen::Width * 3);
    const auto& pal = screen.palette();
    for (int y = 0; y < Screen::VisibleHeight; ++y) {
        for (int x = 0; x < Screen::Width; ++x) {
            const Rgb& c = pal[screen.at(x, y)];
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what stdio still buffers, so a full disk may show up only here.
    if (std::fclose(f) != 0) throw DosError(dos_error::DeviceIo, "cannot write " + path);
}
