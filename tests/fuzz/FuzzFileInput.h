#pragma once
// For readers that take a path: each input is written to one scratch file of the fuzzer's
// process, which the reader then opens like any file of the user's.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

inline const std::string& fuzzInputFile(const uint8_t* data, size_t size) {
    static std::string path = [] {
        char name[] = "/tmp/judex-fuzz-XXXXXX";
        int fd = ::mkstemp(name);
        if (fd < 0) std::abort();
        ::close(fd);
        static std::string made = name;
        std::atexit([] { ::unlink(made.c_str()); });  // libFuzzer ends its runs with exit()
        return made;
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    return path;
}
