#pragma once
// The whole database of a data directory as UTF-8 text for other programs: CSV (RFC 4180, a
// header row, CR LF between rows), JSON lines (one object a record) or a CSL-JSON array for
// citations (one item a line). Rubrik after Rubrik, record after record, streamed: pieces of a
// few thousand records are made side by side and written in their order, so a few of them are in
// memory at a time. Nothing in the data directory is written.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class ExportFormat { Csv, JsonLines, Csl };

// One record as it leaves: the Rubrik's name and the record's fields in UTF-8, the fields
// without trailing blanks, the text lines joined by "\n" without the empty lines at its end.
struct ExportRecord {
    std::string rubrik;
    int rubrikNo = 0;  // the Rubrik's number, 1-10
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
// An item of a CSL-JSON array (the bibliography format of reference managers and pandoc), a
// "legal_case" with the id `id` (CitationKeys), read by the conventions of store/Citation.h: the
// court of the Gericht line as its authority, the type of decision abbreviated as its genre and
// the date as its issued (for a line with a date), the first Fundstelle of the text as its
// container-title, volume and page; the Aktenzeichen as its number, the Stichwort as its title,
// the whole text as its abstract and the Rubrik's name as its note. Empty fields are left out.
// The first item opens the array (after "["), every other one follows a comma.
void appendCslItem(std::string& out, const ExportRecord& r, std::string_view id, bool first);

// A record file that could not be read: its path (empty when none is known), the DOS error
// number and the errno behind it (0: none).
struct UnreadableFile {
    std::string path;
    int error = 0;
    int osError = 0;
};

// Writes every record of the data directory `dir` (ending in "/") to `out`; returns false when
// writing to `out` failed. A Rubrik with a file that cannot be read (a directory, a FIFO, a
// device, a read error, a file cut shorter while it is read) is left out (what was read of it
// before a read error stays, whole records only) and the file goes to `unreadable`; the other
// Rubriken go out as usual. Without `unreadable` such a file is
// thrown as DosError; a directory that cannot be read is thrown either way.
bool exportDatabase(const std::string& dir, ExportFormat format, std::FILE* out,
                    std::vector<UnreadableFile>* unreadable = nullptr);
