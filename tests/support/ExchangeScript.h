#pragma once
// Helpers for the tests of import and export: the ways into the two dialogs with typed paths,
// the fixture files, and the records of a Rubrik's files.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/Play.h"

// Past the disclaimer, answering "no" to the file box: paths are typed.
inline const char* kTypedPaths = "key Enter\nkey Left\nkey Enter\n";
// Past the disclaimer with the file box.
inline const char* kWithFileBox = "key Enter\nkey Enter\n";

// "Neue Daten eingeben", then "Import" of the editor's bar.
inline std::string toImportDialog(const char* start = kTypedPaths) {
    return std::string(start) + "key n\nclick 185 336\n";
}
// The import of an ASCII file typed as `path`.
inline std::string importAscii(const std::string& path) {
    return toImportDialog() + "key i\nkey Right\nkey Enter\nkey Enter\ntype " + path +
           "\nkey Enter\n";
}
// The import of a JUDEX-Format directory typed as `dir`.
inline std::string importOwn(const std::string& dir) {
    return toImportDialog() + "key Enter\ntype " + dir + "\nkey Enter\n";
}
// Rubrik 1 in the viewer, then "Export".
inline std::string toExportDialog(const char* start = kTypedPaths) {
    return std::string(start) + "key 1\nkey e\n";
}
// In the export dialog: the mode (1 Einzelsatz, 2 Gesamtsätze, 3 Satzauswahl) and the format
// (ASCII when `ascii`), then OK and the typed path.
inline std::string exportChoices(int mode, bool ascii, const std::string& path) {
    std::string s;
    if (mode != 1)
        s += std::string("key e\n") + (mode == 2 ? "key Left\n" : "key Right\n") + "key Enter\n";
    if (ascii) s += "key i\nkey Right\nkey Enter\n";
    return s + "key Enter\ntype " + path + "\nkey Enter\n";
}

inline std::string fixture(const std::string& name) {
    std::ifstream in(
        std::filesystem::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures" / "exchange" / name,
        std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string slurpFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The file name of Rubrik r's file `letter` ("JXKAAA.jxd" for Rubrik 1, A).
inline std::string rubrikFile(int r, char letter) {
    return std::string("JXKA") + static_cast<char>('A' + r - 1) + letter + ".jxd";
}

// Records in Rubrik r of `dir`, by its A file; -1 when the four files are not in step.
inline long recordsIn(const std::filesystem::path& dir, int r) {
    namespace fs = std::filesystem;
    auto size = [&](char l) {
        fs::path p = dir / rubrikFile(r, l);
        return fs::exists(p) ? static_cast<long>(fs::file_size(p)) : 0L;
    };
    long a = size('A');
    if (a % 60 || size('G') != a || size('S') != a || size('T') != a / 60 * 1170) return -1;
    return a / 60;
}

// The message box at the end of an import, with its count.
inline std::string importEnded(long count) {
    return "text 272 210 1 \"         " + (count < 0 ? "" : std::string(" ")) +
           std::to_string(count) + "\"";
}

// A path as the import and export dialogs show it right of a label: one longer than the line
// keeps its first 3 characters and its last 32, with "....." between.
inline std::string shownValue(const std::string& path) {
    return path.size() <= 40 ? path : path.substr(0, 3) + "....." + path.substr(path.size() - 32);
}
