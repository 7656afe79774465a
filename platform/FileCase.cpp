/*
 * Finds a file whose stored name differs from the asked one only in the case of its letters. An
 * exact match is settled by one lstat; otherwise the directory is read entry by entry, with both
 * names folded by upperName before they are compared.
 */
#include "platform/FileCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/Cp437.h"

namespace {

std::string upperName(const std::string& utf8Name) {
    std::string name = cp437::fromUtf8(utf8Name, '\0');
    for (char& c : name) c = static_cast<char>(cp437::upperCase(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

std::string findFileCase(const std::string& osPath) {
    struct stat st;
    // lstat does not follow a link, so a link with this very name counts as existing even when its
    // target is gone.
    if (::lstat(osPath.c_str(), &st) == 0 || errno != ENOENT) return osPath;
    auto slash = osPath.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : osPath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return osPath;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return osPath;
    std::string wanted = upperName(name), found;
    while (dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        // Keeps the smallest name in byte order, whatever order readdir gives: with JUDEX.PCX and
        // Judex.pcx present, JUDEX.PCX wins.
        if ((!found.empty() && entry >= found) || upperName(entry) != wanted) continue;
        struct stat es;
        // stat follows links here, so a link to a regular file qualifies.
        if (::stat((dir + entry).c_str(), &es) != 0 || !S_ISREG(es.st_mode)) continue;
        found = entry;
    }
    ::closedir(d);
    return found.empty() ? osPath : dir + found;
}
