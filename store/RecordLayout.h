#pragma once
// The layout of a Rubrik's record files: one file per part of a record (Aktenzeichen, Gericht,
// Stichwort, text), each a run of fixed-length records numbered from 1, with no header.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/Datensatz.h"

namespace record_part {
constexpr int A = 0;  // Aktenzeichen
constexpr int G = 1;  // Gericht
constexpr int S = 2;  // Stichwort
constexpr int T = 3;  // the fifteen text lines
constexpr int Count = 4;
}  // namespace record_part

// The letter of a part's file: "JXKAAA.jxd" holds the Aktenzeichen of Rubrik 1.
constexpr char partLetter(int part) {
    return "AGST"[part];
}

// The part whose file bears the letter (upper case); -1 for none.
constexpr int partOfLetter(char letter) {
    for (int p = 0; p < record_part::Count; ++p)
        if (partLetter(p) == letter) return p;
    return -1;
}

// The bytes of one record of a part: 60, 60, 60 and 1170.
constexpr int partBytes(int part) {
    return part == record_part::T ? Datensatz::TextLength : Datensatz::FieldWidth;
}

// The bytes of one whole record in its four files.
constexpr int64_t RecordBytes = 3 * Datensatz::FieldWidth + Datensatz::TextLength;

// A record's four parts as its files hold them, indexed by record_part::.
using RecordParts = std::array<std::string, record_part::Count>;

// The record whose parts are these bytes (A, G, S as they stand, T as its fifteen lines).
inline Datensatz datensatzOf(std::string_view a, std::string_view g, std::string_view s,
                             std::string_view t) {
    Datensatz d;
    d.aktenzeichen = std::string(a);
    d.gericht = std::string(g);
    d.stichwort = std::string(s);
    d.setTextRecord(std::string(t));
    return d;
}
