// judex-import's way into ZIPs on any bytes, as a file it is given: the archive, its entries (a
// ZIP in a ZIP too) and the decisions in them are read within the bounds of a file from the
// internet, or each refused with its place and reason; the source comes to its end.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzFileInput.h"
#include "tools/judex-import/DecisionInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzzInputFile(data, size);
    // Small bounds keep a run short; the checks are the same at any bound.
    DecisionSource source({path}, "1", ZipLimits{uint64_t{4} << 20, 100});
    InputRecord in;
    // An archive of n bytes has fewer than n entries (each has a header of its own), and a ZIP
    // in it fewer than its own bytes.
    for (size_t n = 0; source.next(in); ++n) {
        if (n > 64 * size + 64) __builtin_trap();
        if (in.place.rfind(path, 0) != 0) __builtin_trap();
        if (in.fault.empty() && in.aktenzeichen.empty()) __builtin_trap();
    }
    return 0;
}
