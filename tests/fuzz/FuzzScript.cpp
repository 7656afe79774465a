// The script parser of judex-play on any bytes: a script is parsed, or refused with the number of
// its bad line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        parseScript(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const ScriptParseError& e) {
        if (e.line < 1) __builtin_trap();
    }
    return 0;
}
