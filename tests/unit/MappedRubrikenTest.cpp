// The record files kept mapped from search to search: the same mapping while the files stay as
// they are, and never a stale or short one after another program changed them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "store/MappedRubriken.h"
#include "tests/support/Play.h"

namespace fs = std::filesystem;

namespace {

DataDir::Record record(const std::string& gericht) {
    return {"AZ", gericht, "Stichwort", "Text"};
}

// The Gericht of record n (from 1) as the mapping of `files` holds it now, blanks dropped.
std::string mappedGericht(const RubrikReader& files, int64_t n) {
    std::string out;
    std::vector<char> buffer;
    files.guarded([&] {
        const char* g = files.records(record_part::G, n - 1, 1, buffer);
        out.assign(g, Datensatz::FieldWidth);
    });
    out.erase(out.find_last_not_of(std::string(" \0", 2)) + 1);
    return out;
}

struct Fixture {
    DataDir dir;
    RubrikTable table;
    Dos dos;
    Fixture() { dir.addRecords(1, {record("ERSTES"), record("ZWEITES"), record("DRITTES")}); }
    fs::path file(char part) const { return dir.path() / table.fileName("", 1, part); }
    // Writes `gericht` over record n's Gericht in place, leaving the file's time as it was.
    void overwriteInPlace(int64_t n, const std::string& gericht) const {
        const auto time = fs::last_write_time(file('G'));
        std::fstream io(file('G'), std::ios::in | std::ios::out | std::ios::binary);
        io.seekp((n - 1) * Datensatz::FieldWidth);
        std::string field = gericht;
        field.resize(Datensatz::FieldWidth, ' ');
        io.write(field.data(), static_cast<std::streamsize>(field.size()));
        io.close();
        fs::last_write_time(file('G'), time);
    }
};

}  // namespace

TEST(MappedRubriken, TheSameMappingWhileTheFilesStay) {
    Fixture f;
    MappedRubriken mapped(f.dos, f.table, f.dir.path().string() + "/");
    RubrikReader* first = mapped.files(1);
    ASSERT_NE(first, nullptr);
    for (int p = 0; p < record_part::Count; ++p) EXPECT_TRUE(first->mapped(p));
    EXPECT_EQ(mappedGericht(*first, 2), "ZWEITES");
    EXPECT_EQ(mapped.files(1), first);
    // A record written in place at the same size within the same tick of the clock: the stamp
    // cannot tell, and need not, since the mapping reads the file itself.
    f.overwriteInPlace(2, "GEAENDERT");
    EXPECT_EQ(mapped.files(1), first);
    EXPECT_EQ(mappedGericht(*first, 2), "GEAENDERT");
    // A Rubrik without its files has none to hand out.
    EXPECT_EQ(mapped.files(2), nullptr);
}

TEST(MappedRubriken, FilesChangedByAnotherProgramAreMappedAnew) {
    struct Case {
        const char* what;
        std::function<void(const Fixture&)> change;
        int64_t recNo;
        const char* gericht;  // record recNo's Gericht afterwards, "" beyond the files' end
    };
    const Case cases[] = {
        {"a record appended", [](const Fixture& f) { f.dir.addRecords(1, {record("VIERTES")}); }, 4,
         "VIERTES"},
        {"the file replaced by another of the same size",
         [](const Fixture& f) {
             const fs::path copy = f.file('G').string() + ".copy";
             fs::copy_file(f.file('G'), copy);
             std::fstream io(copy, std::ios::in | std::ios::out | std::ios::binary);
             io.write("ANDERES", 7);
             io.close();
             fs::rename(copy, f.file('G'));
         },
         1, "ANDERES"},
        {"the files cut shorter",
         [](const Fixture& f) {
             for (char part : {'A', 'G', 'S', 'T'})
                 fs::resize_file(f.file(part), fs::file_size(f.file(part)) / 3);
         },
         3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        MappedRubriken mapped(f.dos, f.table, f.dir.path().string() + "/");
        ASSERT_NE(mapped.files(1), nullptr);
        EXPECT_EQ(mappedGericht(*mapped.files(1), 3), "DRITTES");
        c.change(f);
        RubrikReader* now = mapped.files(1);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(mappedGericht(*now, c.recNo), c.gericht);
    }
    // A file gone: the Rubrik has no files to hand out until it is whole again.
    Fixture f;
    MappedRubriken mapped(f.dos, f.table, f.dir.path().string() + "/");
    ASSERT_NE(mapped.files(1), nullptr);
    fs::remove(f.file('S'));
    EXPECT_EQ(mapped.files(1), nullptr);
}

// Warming maps every Rubrik's files for the searches to come and maps in what the system holds
// of them, on a thread of its own; the files it mapped are the ones handed out after it, still
// never stale; held back, it opens nothing before it is settled; the end of a warming that runs
// waits for it (a mapping read after it is gone would be caught by the address sanitizer).
TEST(MappedRubriken, WarmingMapsTheFilesAheadAndIsStoppedAtTheEnd) {
    Fixture f;
    // A Rubrik of some size, just written, so that the system holds its pages.
    std::vector<DataDir::Record> many(20000, record("VIELE"));
    f.dir.addRecords(2, many);
    {
        MappedRubriken mapped(f.dos, f.table, f.dir.path().string() + "/");
        mapped.warm();
        mapped.settle();
        RubrikReader* first = mapped.files(1);
        ASSERT_NE(first, nullptr);
        for (int p = 0; p < record_part::Count; ++p) EXPECT_TRUE(first->mapped(p));
        EXPECT_EQ(mapped.files(1), first);
        EXPECT_EQ(mappedGericht(*mapped.files(2), 20000), "VIELE");
        EXPECT_EQ(mapped.files(3), nullptr);
        f.dir.addRecords(1, {record("VIERTES")});
        EXPECT_EQ(mappedGericht(*mapped.files(1), 4), "VIERTES");
    }
    {
        // Held back: nothing is opened before it is settled, so a run's file operations stay
        // in the order of its inputs.
        auto openFiles = [] {
            return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
        };
        MappedRubriken mapped(f.dos, f.table, f.dir.path().string() + "/");
        mapped.setHeldBack(true);
        const auto before = openFiles();
        mapped.warm();
        EXPECT_EQ(openFiles(), before);
        mapped.settle();
        EXPECT_EQ(openFiles(), before + 2 * record_part::Count);
    }
    // Ended while it runs, and a Rubrik dropped under it.
    for (int i = 0; i < 20; ++i) {
        MappedRubriken mapped(f.dos, f.table, f.dir.path().string() + "/");
        mapped.warm();
        if (i % 2) mapped.dropAll();
    }
}
