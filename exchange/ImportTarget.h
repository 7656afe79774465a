#pragma once
// Where an import writes: the Rubriken of the target directory, through the data layer's
// RecordImport. When the target is the data directory (the same directory, however it was
// written) its key index is the program's own, its blocks go under the journal, the search
// index is noted for every block (its background update held off for the import's whole span,
// and run afterwards for the records the notes left to it), and the Rubrik counts of the main
// screen rise with every record written.

#include <optional>
#include <string>

#include "store/RecordImport.h"
#include "store/SearchIndexUpkeep.h"

class App;

// The pause of the search index's update, made before the import and ended after it: a base
// class of ImportTarget ahead of RecordImport, so that it outlasts the blocks the import's end
// writes.
struct IndexPauseForImport {
    explicit IndexPauseForImport(SearchIndexUpkeep* upkeep) {
        if (upkeep) pause.emplace(*upkeep, true);
    }
    SearchIndex* pausedIndex() const { return pause ? pause->index() : nullptr; }
    std::optional<SearchIndexUpkeep::WritePause> pause;
};

class ImportTarget : private IndexPauseForImport, public RecordImport {
  public:
    ImportTarget(App& app, const std::string& dir);

  private:
    ImportTarget(App& app, const std::string& dir, bool isDataDir);
};
