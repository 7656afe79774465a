#pragma once
// The duplicate check of the Aktenzeichen: two references are the same when they agree after
// dropping every blank and upper-casing, so "1 BvR 12/95" finds "1bvr12/95".

#include <cstdint>
#include <string>
#include <vector>

#include "store/AktenzeichenIndex.h"
#include "store/Datensatz.h"

class App;

// The reference reduced for comparison: spaces and bytes 0 removed, a-z and the CP437 letters
// ä ö ü é ñ å ç upper-cased; every other byte (ß included) as it is.
std::string compareKey(const std::string& aktenzeichen);

// The stored records of dataDir whose compare key is `key`, in Rubrik order and then record
// order, from the key index (brought up to date first; an A file that cannot be read is an
// error, a missing one a Rubrik without records).
std::vector<AktenzeichenIndex::Hit> storedDuplicates(App& app, const std::string& key);
// Record recNo of Rubrik r in dataDir, read without opening any file for writing.
Datensatz readStoredRecord(App& app, int rubrik, int64_t recNo);
