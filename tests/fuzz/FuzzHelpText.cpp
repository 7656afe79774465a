// The help text reader on any bytes: lines come out, none longer than the reader keeps, until
// the text has no more (error 62).
#include <cstddef>
#include <cstdint>

#include "help/HelpText.h"
#include "platform/DosError.h"
#include "tests/fuzz/FuzzFileInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HelpText text(fuzzInputFile(data, size));
    try {
        for (size_t n = 0; n <= size + 1; ++n)
            if (text.nextLine().size() > help_text::MaxLine) __builtin_trap();
        __builtin_trap();  // more lines than bytes
    } catch (const DosError& e) {
        if (e.number() != dos_error::ReadPastEnd) __builtin_trap();
    }
    return 0;
}
