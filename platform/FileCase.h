#pragma once
// Files copied from a DOS machine or a FAT disk arrive with upper-case names (JUDEX.PCX) or all in
// lower case. The program looks for its files under the names it uses; a file whose name differs
// only in case is the same file to it, found and used under the name it has.

#include <string>

// The path under which the file `osPath` (a path as the file system names it) is found: the
// path itself when something of that exact name exists; otherwise the regular file of the same
// directory whose name differs only in case (letters compared as the program upper-cases them,
// the first in byte order when there are several); otherwise `osPath` unchanged, so that a new
// file gets the name asked for. Directories are never looked for this way.
std::string findFileCase(const std::string& osPath);
