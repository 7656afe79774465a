#pragma once
// The one hash of the search index: of its own bytes (a file checks itself) and of the records it
// covers (a record changed behind its back is found).

#include <cstddef>
#include <cstdint>

// A 64-bit hash of the bytes (XXH3).
uint64_t indexHash(const void* data, size_t length, uint64_t seed);
