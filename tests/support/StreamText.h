#pragma once
// What a test wrote into a temporary stream (std::tmpfile) for a tool under test.

#include <cstdio>
#include <string>

// The whole stream from its start; the stream is closed.
inline std::string readAndClose(std::FILE* f) {
    std::string out;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}
