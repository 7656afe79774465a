// The search index's file on any segments: a Rubrik of three records whose index file holds the
// right first segment and then the fuzzer's segments, each with a sound checksum (so that what they
// hold is read, not refused at its checksum) and a Stamps segment always with the record files'
// real stamps (so that what the chunks say is believed and asked). Reading it and asking it for
// candidates never crashes, names no record the files lack, and gives each candidate the field
// classes its term may stand in. Then the text file is touched, as another program's write would:
// the index is stale, whatever its segments said, and update() brings it up to date. (A segment
// made with a sound checksum is believed as far as the hashes of the records it names fit the
// files: the checksums guard against damage, not against a file made to deceive.)
//
// The input: segments one after the other, each a kind byte, a 16-bit length, the bytes.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DosError.h"
#include "store/IndexFile.h"
#include "store/SearchIndex.h"

namespace {

// Code page 437: "LG K\x94ln" is LG Köln, \x81 is ü, \x15 is §.
const char* kRecords[3][4] = {{"IX ZR 55/93", "LG K\x94ln", "Miete", "K\x81ndigung fristlos"},
                              {"7 O 12/95", "AG Bonn", "Kauf", "Mangel der Kaufsache"},
                              {"1 BvR 3/94", "BVerfG", "Recht", "\x15 574 BGB Widerspruch"}};

std::string field(const char* text, size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

// The data directory of the run, removed at its end.
struct DataDir {
    std::string path;
    DataDir()
        : path(std::filesystem::temp_directory_path().string() + "/judex-fuzz-index-" +
               std::to_string(::getpid()) + "/") {
        std::filesystem::create_directories(path);
        const char* names[] = {"JXKAAA.jxd", "JXKAAG.jxd", "JXKAAS.jxd", "JXKAAT.jxd"};
        for (int p = 0; p < 4; ++p) {
            std::ofstream out(path + names[p], std::ios::binary);
            for (const auto& r : kRecords) out << field(r[p], p == 3 ? 1170 : 60);
        }
    }
    ~DataDir() { std::filesystem::remove_all(path); }
};

const std::string& dataDir() {
    static const DataDir dir;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Dos dos;
    static const RubrikTable table;
    const std::string& dir = dataDir();
    RubrikReader files(table, dir, 1);
    files.openAll();
    IndexStart start;
    start.rubrik = 1;
    start.chunkRecords = SearchIndex::ChunkRecords;
    start.symbols = searchSymbols().fingerprint();
    std::string bytes;
    appendSegment(bytes, index_segment::Start, encodeStart(start));
    for (size_t at = 0; at + 3 <= size;) {
        const uint8_t kind = data[at];
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        std::string payload(reinterpret_cast<const char*>(data + at + 3), length);
        at += 3 + length;
        if (kind == index_segment::Stamps)
            payload = encodeStamps({SearchIndex::stampsOf(files), 3});
        appendSegment(bytes, kind, payload);
    }
    const std::string file = SearchIndex::fileName(dir, 1);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    SearchIndex index(dos, table, dir);
    index.check(1);
    const std::string_view terms[] = {"K\x9aNDIGUNG", "MANGEL DER", "ZR55",
                                      "\x15"
                                      "574",
                                      "ZR"};
    for (const std::string_view& t : terms) {
        std::string_view one[] = {t};
        SearchIndex::Answer a = index.candidates(files, 3, one, index_field::All, 1.0);
        for (int64_t n : a.records)
            if (n < 1 || n > 3) __builtin_trap();
        if (a.places.size() != a.records.size()) __builtin_trap();
        for (uint8_t in : a.places)
            if (in == 0 || (in & ~index_field::All) != 0) __builtin_trap();
    }
    const std::filesystem::path text = dir + "JXKAAT.jxd";
    std::filesystem::last_write_time(
        text, std::filesystem::last_write_time(text) + std::chrono::seconds(1));
    const int rubriken[] = {1};
    if (index.check(1) == SearchIndex::State::Current || !index.update(rubriken, 1) ||
        index.check(1) != SearchIndex::State::Current)
        __builtin_trap();
    return 0;
}
