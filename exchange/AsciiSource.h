#pragma once
// An ASCII exchange file as a source of the import loop: its records in order, each numbered
// from 1 by its place in the file; a record that breaks the format is a fault of the source,
// and the rest of it up to its "EOF" line is passed over before the next one is read.

#include <cstdint>
#include <string>

#include "exchange/AsciiExchange.h"
#include "store/ImportLoop.h"
#include "store/RecordLayout.h"

class AsciiSource : public ImportSource {
  public:
    explicit AsciiSource(const std::string& path) : in_(path) {}
    SourceStep next(ImportRecord& out) override;
    // How the file is read (decided before its first record).
    text_encoding::Encoding encoding() const { return in_.encoding(); }

  private:
    AsciiLineReader in_;
    AsciiRecord record_;
    RecordParts parts_;
    int64_t position_ = 0;
    bool skipRest_ = false;  // the last record broke the format
};
