// The journal reader on any bytes: what it accepts is a sound journal that writes back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto c = Journal::decode(bytes);
    if (c && Journal::encode(*c) != bytes) __builtin_trap();
    return 0;
}
