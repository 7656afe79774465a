// The journal reader on any bytes: what it accepts is a sound journal that writes back to the same
// bytes. A sound journal is then found in a small data directory at start-up and carried out:
// whatever it says, no file grows, a file reached only through a link stays as it is, a file that
// has another name (a hard link) is taken back in a file of its own, and either
// every file is as it was (the journal removed or set aside) or each of the journal's files is
// cut back to its old size with its old bytes in place and the others are as they were. A journal
// of the earlier form is never carried out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/DosError.h"
#include "store/Journal.h"

namespace {

// The data directory: Rubrik 1 with three records and a save of a fourth begun in the A file
// (as the seed append.jnl has it), Rubrik 2's A file a link to a file beside and its G file a
// second name (a hard link) of another file beside.
const char* kLink = "JXKABA.jxd";
const char* kHardLink = "JXKABG.jxd";

const std::map<std::string, std::string>& startFiles() {
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> f;
        std::string fourth = "AZ 4/95";
        fourth.resize(60, ' ');
        f["JXKAAA.jxd"] = std::string(180, 'a') + fourth;
        f["JXKAAG.jxd"] = std::string(180, 'g');
        f["JXKAAS.jxd"] = std::string(180, 's');
        f["JXKAAT.jxd"] = std::string(3510, 't');
        f["outside.dat"] = std::string(180, 'o');
        f["named-twice.dat"] = std::string(120, 'h');
        f[kHardLink] = f["named-twice.dat"];
        return f;
    }();
    return files;
}

const std::string& scratchDir() {
    static const std::string dir = [] {
        char name[] = "/tmp/judex-fuzz-journal-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        static std::string made = std::string(name) + "/";
        std::atexit([] {  // libFuzzer ends its runs with exit()
            for (const char* file :
                 {"JXKAAA.jxd", "JXKAAG.jxd", "JXKAAS.jxd", "JXKAAT.jxd", "outside.dat",
                  "named-twice.dat", kLink, kHardLink, Journal::FileName, Journal::SetAsideName})
                ::unlink((made + file).c_str());
            ::rmdir(made.c_str());
        });
        if (::symlink((made + "outside.dat").c_str(), (made + kLink).c_str()) != 0) std::abort();
        return made;
    }();
    return dir;
}

void put(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
}

std::string get(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "(none)";
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return out;
}

// A record file's name as the directory holds it (it is found whatever the case of its name).
std::string asStored(std::string name) {
    for (char& ch : name)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return name.substr(0, 6) + ".jxd";
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto c = Journal::decode(bytes);
    if (!c) return 0;
    check(Journal::encode(*c) == bytes);

    const std::string& dir = scratchDir();
    for (const auto& [file, content] : startFiles())
        if (file != kHardLink) put(dir + file, content);
    ::unlink((dir + kHardLink).c_str());  // a file of its own since the last run
    if (::link((dir + "named-twice.dat").c_str(), (dir + kHardLink).c_str()) != 0) std::abort();
    ::unlink((dir + Journal::SetAsideName).c_str());
    put(dir + Journal::FileName, bytes);
    Dos dos;
    Journal::Recovery outcome = Journal::Recovery::None;
    try {
        outcome = Journal::recover(dos, dir);
    } catch (const DosError&) {
        check(false);  // nothing here fails to read or write
    }
    check(get(dir + Journal::FileName) == "(none)");
    check(get(dir + "outside.dat") == startFiles().at("outside.dat"));
    check(get(dir + "named-twice.dat") == startFiles().at("named-twice.dat"));
    std::map<std::string, std::string> expected = startFiles();
    if (outcome == Journal::Recovery::RolledBack) {
        check(!c->complete && !c->earlierForm);
        for (const Journal::Entry& e : c->entries) {
            auto it = expected.find(asStored(e.name));
            if (it == expected.end()) continue;  // no such file (or the link): none is made
            std::string& file = it->second;
            check(static_cast<int64_t>(file.size()) >= e.oldSize);
            file.resize(static_cast<size_t>(e.oldSize));
            file.replace(static_cast<size_t>(e.offset), e.oldBytes.size(), e.oldBytes);
        }
    } else {
        check(outcome == (c->complete ? Journal::Recovery::Removed : Journal::Recovery::SetAside));
        if (outcome == Journal::Recovery::SetAside)
            check(get(dir + Journal::SetAsideName) == bytes);
    }
    for (const auto& [file, content] : expected) check(get(dir + file) == content);
    return 0;
}
