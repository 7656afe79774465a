#pragma once
// The lookup behind the duplicate check of the Aktenzeichen: the stored records of the data
// directory whose compare key (store/CompareKey.h) is the one sought, and a stored record read
// for showing it. The dialog that reports them is form/DuplicateDialog.h.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/AktenzeichenIndex.h"
#include "store/CompareKey.h"
#include "store/Datensatz.h"
#include "store/RecordStore.h"

// The stored records of dataDir whose compare key is `key`, in Rubrik order and then record
// order, from the key index (brought up to date first; an A file that cannot be read is an
// error, a missing one a Rubrik without records). `leaveOut`, when given, is not reported: the
// stored record that is being changed is no duplicate of itself.
std::vector<AktenzeichenIndex::Hit> storedDuplicates(
    RecordStore& store, const std::string& key,
    std::optional<AktenzeichenIndex::Hit> leaveOut = std::nullopt);
// Record recNo of Rubrik r in dataDir, read without opening any file for writing; a missing file
// reads as bytes 0.
Datensatz readStoredRecord(const RecordStore& store, int rubrik, int64_t recNo);
