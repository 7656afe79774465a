#pragma once
// Where an import writes: the Rubriken of the target directory, through the data layer's
// RecordImport. When the target is the data directory (the same directory, however it was
// written) its key index is the program's own, its blocks go under the journal, and the Rubrik
// counts of the main screen rise with every record written.

#include <string>

#include "store/RecordImport.h"

class App;

class ImportTarget : public RecordImport {
  public:
    ImportTarget(App& app, const std::string& dir);

  private:
    ImportTarget(App& app, const std::string& dir, bool isDataDir);
};
