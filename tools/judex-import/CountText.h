#pragma once
// A count with its noun in the number it needs: "1 Datensatz", "0 Datensätze", "2 Datensätze".

#include <cstdint>
#include <string>

inline std::string countText(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
