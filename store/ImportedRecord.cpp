#include "store/ImportedRecord.h"

#include <algorithm>

namespace {

std::string fitted(std::string_view s, size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

Datensatz importedRecord(std::string_view aktenzeichen, std::string_view gericht,
                         std::string_view stichwort, std::span<const std::string> lines) {
    Datensatz d;
    d.aktenzeichen = fitted(aktenzeichen, Datensatz::FieldWidth);
    d.gericht = fitted(gericht, Datensatz::FieldWidth);
    d.stichwort = fitted(stichwort, Datensatz::FieldWidth);
    size_t n = std::min<size_t>(lines.size(), Datensatz::Lines);
    for (size_t k = 0; k < Datensatz::Lines; ++k)
        d.text[k] =
            fitted(k < n ? std::string_view(lines[k]) : std::string_view(), Datensatz::LineWidth);
    return d;
}
