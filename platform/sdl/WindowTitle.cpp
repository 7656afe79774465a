#include "platform/sdl/WindowTitle.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

std::string windowTitle(const std::string& dir, const std::string& home) {
    std::string shown = dir;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (!h.empty() && h != "/" && shown.compare(0, h.size(), h) == 0 &&
        (shown.size() == h.size() || shown[h.size()] == '/'))
        shown = "~" + shown.substr(h.size());
    return "JUDEX \u2013 " + shown;
}

std::string windowTitleHere() {
    std::vector<char> buf(PATH_MAX + 1);
    if (!::getcwd(buf.data(), buf.size())) return "JUDEX";
    const char* home = std::getenv("HOME");
    return windowTitle(buf.data(), home ? home : "");
}
