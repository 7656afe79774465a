#pragma once
// The four record files of one Rubrik in a directory, indexed by record_part::, with the names
// the layout gives them (directory + stem + the part's letter + ".jxd"). The reader, the writers
// and the viewer's current set each hold a Rubrik's files in one of these.

#include <array>
#include <string>

#include "platform/Dos.h"
#include "store/RecordLayout.h"
#include "store/RubrikTable.h"

// How a test for a file takes one that is there but cannot be opened for reading (no regular
// file, no right to read it, a failed open).
enum class Unreadable {
    Fails,    // the failure is thrown
    Missing,  // it counts as missing, as the kit's file test counts every failure
};

class RubrikFileSet {
  public:
    RubrikFileSet() = default;
    RubrikFileSet(const RubrikTable& table, const std::string& dir, int rubrik);

    int rubrik() const { return rubrik_; }
    const std::string& path(int part) const { return paths_[part]; }
    RecordFile& operator[](int part) { return files_[part]; }
    const RecordFile& operator[](int part) const { return files_[part]; }
    RecordFile* begin() { return files_.data(); }
    RecordFile* end() { return files_.data() + files_.size(); }
    const RecordFile* begin() const { return files_.data(); }
    const RecordFile* end() const { return files_.data() + files_.size(); }

    // Opens the part for reading and writing, a missing file created empty.
    void open(int part);
    // open() for A, G, S and T in turn.
    void openAll();
    // openAll(), each file made ready to be written (store/RecordFileWriting.h: a linked file
    // first gets a file of its own).
    void openAllForWriting();
    // Opens the part for reading only; it must be there.
    void openReadOnly(int part);
    // Opens the part for reading only if it is there: false when it is not (nothing is created).
    bool openIfExists(int part);
    void closeAll();
    // The set is open (its A file).
    bool isOpen() const { return files_[record_part::A].isOpen(); }

    // Whether the part's file can be opened for reading: false when it is missing (53) or its
    // directory is (76); any other failure as `unreadable` says.
    bool present(Dos& dos, int part, Unreadable unreadable = Unreadable::Fails) const;
    // present() for A, G, S and T in turn; false at the first one missing.
    bool complete(Dos& dos, Unreadable unreadable = Unreadable::Fails) const;
    // present() for A, G, S and T in turn; true at the first one there.
    bool anyPresent(Dos& dos, Unreadable unreadable = Unreadable::Fails) const;
    // Removes each of the four files that present() finds.
    void removePresent(Dos& dos, Unreadable unreadable = Unreadable::Fails) const;

  private:
    std::array<RecordFile, record_part::Count> files_;
    std::array<std::string, record_part::Count> paths_;
    int rubrik_ = 0;
};
