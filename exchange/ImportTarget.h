#pragma once
// Where an import writes: the Rubriken of the target directory. Records go to each Rubrik's four
// files in large buffered writes and are made durable at the end; before the user is asked
// anything (a duplicate, a format error) and before an error box, every record taken so far is
// written, whole, in step. The key index of the target finds stored Aktenzeichen, the records of
// this import included. When the target is the data directory (the same directory, however it
// was written) the Rubrik counts of the main screen rise with every record written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/AktenzeichenIndex.h"
#include "store/Datensatz.h"
#include "store/RecordAppender.h"

class App;

class ImportTarget {
  public:
    ImportTarget(App& app, const std::string& dir);
    ~ImportTarget();
    ImportTarget(const ImportTarget&) = delete;
    ImportTarget& operator=(const ImportTarget&) = delete;

    // The first stored record (Rubrik order, then record order) with the same compare key as
    // `aktenzeichen` (its first 60 characters); none for an empty key.
    std::optional<AktenzeichenIndex::Hit> duplicate(std::string_view aktenzeichen);
    // Aktenzeichen, Gericht and Stichwort of a stored record, bytes 0 as blanks.
    Datensatz storedHeader(const AktenzeichenIndex::Hit& hit) const;

    // Appends a record to Rubrik r: raw record bytes (60, 60, 60, 1170).
    void write(int r, const std::string& a, const std::string& g, const std::string& s,
               const std::string& t);
    void write(int r, const Datensatz& d) {
        write(r, d.aktenzeichen, d.gericht, d.stichwort, d.textRecord());
    }

    // Writes every record taken so far (before the user is asked anything).
    void flush();
    // Writes and makes durable every record taken; the counts follow.
    void commit();
    // After an error: keeps as much as can be kept, whole and in step, and counts it.
    void abandon() noexcept;

  private:
    RecordAppender& appender(int r);
    void account();

    App& app_;
    std::string dir_;
    bool isDataDir_;
    bool useIndex_;
    AktenzeichenIndex own_;
    AktenzeichenIndex* index_;
    std::optional<RecordAppender> appenders_[RubrikTable::Rubriken + 1];
    int64_t counted_[RubrikTable::Rubriken + 1] = {};
};
