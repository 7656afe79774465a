/*
 * Builds the window title from a directory, shortening a leading home directory to "~"; trailing
 * slashes of both paths are ignored.
 */
#include "platform/sdl/WindowTitle.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

std::string windowTitle(const std::string& dir, const std::string& home) {
    size_t dirEnd = dir.size();
    while (dirEnd > 1 && dir[dirEnd - 1] == '/') --dirEnd;
    size_t homeEnd = home.size();
    while (homeEnd > 1 && home[homeEnd - 1] == '/') --homeEnd;
    // The character after the prefix must be a slash: with home /home/ann, /home/ann/x becomes ~/x
    // but /home/anna stays whole. An empty home or "/" is not shortened.
    bool underHome = homeEnd > 1 && dirEnd >= homeEnd &&
                     dir.compare(0, homeEnd, home, 0, homeEnd) == 0 &&
                     (dirEnd == homeEnd || dir[homeEnd] == '/');
    std::string title = "JUDEX \u2013 ";
    if (underHome) {
        title += '~';
        title.append(dir, homeEnd, dirEnd - homeEnd);
    } else {
        title.append(dir, 0, dirEnd);
    }
    return title;
}

std::string windowTitleHere() {
    std::vector<char> buf(PATH_MAX + 1);
    if (!::getcwd(buf.data(), buf.size())) return "JUDEX";
    const char* home = std::getenv("HOME");
    return windowTitle(buf.data(), home ? home : "");
}
