/*
 * Tries JUDEX_DATA first, then HOME, an empty value counting as unset; JUDEX_DATA is taken exactly
 * as given.
 */
#include "platform/DataDirectory.h"

#include <cstdlib>

namespace data_directory {

Standard standard() {
    Standard out;
    if (const char* named = std::getenv("JUDEX_DATA"); named && *named) {
        out.path = named;
        out.fromJudexData = true;
        return out;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string h = home;
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        // A HOME of / gives /JUDEX, not //JUDEX.
        out.path = (h == "/" ? "" : h) + "/JUDEX";
    }
    return out;
}

}  // namespace data_directory
