#include "store/IndexHash.h"

// Debian's xxhash, compiled in: no library is needed at run time.
#define XXH_INLINE_ALL
#include <xxhash.h>

uint64_t indexHash(const void* data, size_t length, uint64_t seed) {
    return XXH3_64bits_withSeed(data, length, seed);
}
