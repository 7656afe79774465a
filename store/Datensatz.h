#pragma once
// One ruling or note: three 60-character fields and fifteen text lines of 78 characters, CP437,
// fixed width. A byte 0 counts as a blank.

#include <array>
#include <string>

struct Datensatz {
    static constexpr int FieldWidth = 60;
    static constexpr int LineWidth = 78;
    static constexpr int Lines = 15;
    static constexpr int TextLength = LineWidth * Lines;  // 1170, the T record

    std::string aktenzeichen = std::string(FieldWidth, '\0');
    std::string gericht = std::string(FieldWidth, '\0');
    std::string stichwort = std::string(FieldWidth, '\0');
    std::array<std::string, Lines> text;

    Datensatz() { text.fill(std::string(LineWidth, '\0')); }
    // The 15 lines as the 1170 bytes of the T record.
    std::string textRecord() const {
        std::string out;
        out.reserve(TextLength);
        for (const auto& line : text) {
            std::string l = line.substr(0, LineWidth);
            l.resize(LineWidth, ' ');
            out += l;
        }
        return out;
    }
    void setTextRecord(const std::string& bytes) {
        for (int k = 0; k < Lines; ++k) {
            text[k] = bytes.size() >= static_cast<size_t>((k + 1) * LineWidth)
                          ? bytes.substr(k * LineWidth, LineWidth)
                          : std::string(LineWidth, '\0');
        }
    }
};
