#include "setup/DirectoryListing.h"

#include <algorithm>

namespace {
constexpr int kDirectory = 16;
}

bool ListWindow::scroll(int direction) {
    if (direction > 0 ? last + 1 > highest : first - 1 < lowest) return false;
    first += direction;
    last += direction;
    return true;
}

void DirectoryListing::read(Dos& dos, const std::string& dir) {
    path = dir;
    dirs.assign(1, "..");
    files.assign(1, "..");
    for (const DirEntry& e : dos.listDirectory(dir)) {
        if (e.osName == "." || e.osName == "..") continue;
        // Only a plain directory goes to the directory list; anything else is a file entry.
        (e.attributes == kDirectory ? dirs : files).push_back(e.name);
    }
    std::sort(dirs.begin() + 1, dirs.end());
    std::sort(files.begin() + 1, files.end());
    int lowestDir = root() ? 1 : 0;
    dirWindow = {lowestDir, lowestDir + Shown - 1, lowestDir, dirCount()};
    // An empty directory shows the ".." of the file list; otherwise the list starts at 1.
    int firstFile = fileCount() == 0 && dirCount() == 0 ? 0 : 1;
    fileWindow = {firstFile, firstFile + Shown - 1, 1, fileCount()};
    dirWindow.last = std::min(dirWindow.last, dirCount());
    fileWindow.last = std::min(fileWindow.last, fileCount());
}

std::vector<std::string> driveEntries() {
    std::vector<std::string> out;
    for (char c = 'A'; c <= 'Z'; ++c) out.push_back(std::string("[") + c + "]");
    return out;
}
