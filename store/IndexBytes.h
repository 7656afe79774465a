#pragma once
// The index files' numbers as bytes: stored in the machine's own order (an index is derived
// data, made anew where it was made elsewhere: its header's checks fail), read from any place
// in a buffer without regard to alignment.

#include <cstring>
#include <string>

namespace index_bytes {

template <class T>
T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace index_bytes
