/*
 * Turns typed or chosen exchange paths into a directory and a file name.
 */
#include "exchange/ExchangePath.h"

#include "platform/DosError.h"

std::string asDirectory(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

SplitPath splitFilePath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        throw DosError(dos_error::IllegalFunctionCall, "path without a directory: " + path);
    // "/a/b.txt" gives "/a/" and "b.txt"; "/a/" gives an empty file name.
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string typedPath(const std::string& inputText) {
    return inputText == "\x1b" ? std::string() : inputText;
}
