#pragma once
// The whole database of a data directory as UTF-8 text for other programs: CSV (RFC 4180, a
// header row, CR LF between rows) or JSON lines (one object a record). Rubrik after Rubrik,
// record after record, streamed: pieces of a few thousand records are made side by side and
// written in their order, so a few of them are in memory at a time. Nothing in the data
// directory is written.

#include <cstdio>
#include <string>
#include <string_view>

enum class ExportFormat { Csv, JsonLines };

// One record as it leaves: the Rubrik's name and the record's fields in UTF-8, the fields
// without trailing blanks, the text lines joined by "\n" without the empty lines at its end.
struct ExportRecord {
    std::string rubrik;
    long long nr = 0;
    std::string aktenzeichen, gericht, stichwort, text;
};

// A field of a record (CP437, fixed width, byte 0 a blank) as UTF-8 without trailing blanks.
std::string exportField(std::string_view cp437Field);
// The bytes of a text record (store/Datensatz.h) as its lines, each without trailing blanks, joined
// by "\n", the empty lines at the end left off.
std::string exportText(std::string_view cp437Text);
// The same into `out`, whose old content they replace (a loop keeps its buffers).
void exportFieldInto(std::string& out, std::string_view cp437Field);
void exportTextInto(std::string& out, std::string_view cp437Text);

std::string csvHeader();
// A CSV row (every text field quoted, CR LF at its end) or a JSON line, appended to `out`.
void appendCsvRow(std::string& out, const ExportRecord& r);
void appendJsonLine(std::string& out, const ExportRecord& r);

// Writes every record of the data directory `dir` (ending in "/") to `out`. Throws DosError when
// a record file cannot be read; returns false when writing to `out` failed.
bool exportDatabase(const std::string& dir, ExportFormat format, std::FILE* out);
