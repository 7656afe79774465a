#pragma once
// The exchange paths typed or chosen for import and export. Paths are used as typed (Linux
// names are case-sensitive); a directory that is wanted without its final "/" gets it, so the
// file names of a record set are formed inside the directory and not beside it.

#include <string>

// `path` with a final "/" (an empty path stays empty).
std::string asDirectory(std::string path);

struct SplitPath {
    std::string dir;   // up to and including the last "/"
    std::string file;  // the rest
};
// Splits a file path after its last "/". A path without any "/" cannot be split: error 5.
SplitPath splitFilePath(const std::string& path);

// The answer of the input bar as a path: Esc gives an empty one.
std::string typedPath(const std::string& inputText);
