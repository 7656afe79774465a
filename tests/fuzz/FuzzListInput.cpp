// The list-input reader of the program's text files (the title file, the setup file, the log) on
// any bytes: items are taken as the readers take them, as texts and as numbers, until the file
// has no more (error 62).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DosError.h"
#include "platform/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int asNumbers = 0; asNumbers < 2; ++asNumbers) {
        ListReader in(bytes);
        try {
            // Every item takes at least one byte, so a file of n bytes has at most n + 1 items.
            for (size_t i = 0; i <= size + 1 && !in.atEnd(); ++i) {
                if (asNumbers && i % 3 == 2)
                    in.number();
                else
                    in.text();
            }
        } catch (const DosError& e) {
            if (e.number() != dos_error::ReadPastEnd) __builtin_trap();
        }
    }
    return 0;
}
