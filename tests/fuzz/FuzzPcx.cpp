// The PCX decoder on any bytes: the title picture is a file of the data directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto img = decodePcx(std::string(reinterpret_cast<const char*>(data), size));
    if (img) {
        if (img->pixels.size() != static_cast<size_t>(img->width) * img->height) std::abort();
        if (img->palette.size() != 16 && img->palette.size() != 256) std::abort();
    }
    return 0;
}
