#pragma once
// What the file-selection box lists for its current directory: ".." and the subdirectories,
// ".." and the other entries, each sorted by character codes, and the window of eight entries
// each list shows.

#include <string>
#include <vector>

#include "platform/Dos.h"

struct ListWindow {
    int first = 0, last = 0;  // indexes of the entries shown
    int lowest = 0, highest = 0;
    // Moves the window by one entry (+1 down the list, -1 up); false at a limit.
    bool scroll(int direction);
};

struct DirectoryListing {
    static constexpr int Shown = 8;

    std::string path;                // the directory, ending in "/"
    std::vector<std::string> dirs;   // [0] ".."
    std::vector<std::string> files;  // [0] ".."
    ListWindow dirWindow, fileWindow;
    bool root() const { return path == "/"; }
    int dirCount() const { return static_cast<int>(dirs.size()) - 1; }
    int fileCount() const { return static_cast<int>(files.size()) - 1; }

    // Lists `dir` (ending in "/"); errors of the listing are thrown.
    void read(Dos& dos, const std::string& dir);
};

// The drive list: "[A]" to "[Z]", eight shown at a time.
std::vector<std::string> driveEntries();
