// Fuzz target of the memo file reader (libFuzzer): any bytes either read as a hit list or throw
// DosError 62; a list that reads writes back to bytes that read as the same list.
// Seeds: tests/fixtures/memo/ and its malformed/ folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/DosError.h"
#include "search/MemoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    HitTable hits;
    try {
        hits = parseMemo(bytes);
    } catch (const DosError& e) {
        if (e.number() != dos_error::ReadPastEnd) std::abort();
        return 0;
    }
    HitTable again = parseMemo(memoText(hits));
    if (again.searchTerm != hits.searchTerm || again.size() != hits.size()) std::abort();
    for (size_t i = 0; i < hits.size(); ++i) {
        if (again.stichwort(i) != hits.stichwort(i) || again.rubrikName(i) != hits.rubrikName(i) ||
            again.hit(i).recNo != hits.hit(i).recNo || again.hit(i).rubrik != hits.hit(i).rubrik ||
            again.hit(i).shownNo != hits.hit(i).shownNo)
            std::abort();
    }
    return 0;
}
