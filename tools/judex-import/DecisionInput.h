#pragma once
// The courts' decision files as judex-import reads them (judex-import --rubrik R DATEI...): each
// DATEI an XML file of a decision (DecisionFile.h), a ZIP that holds one with its images (as the
// portal gives each decision, "jb-KORE....zip"), a ZIP of many (of XML files or of such ZIPs), or
// a folder of them (its .xml and .zip files in the order of their names, no subfolders). Every
// decision is one record of Rubrik R. A file that is no such decision, a ZIP without one, a
// damaged ZIP or an entry over the limits of ZipInput.h comes as a record with its fault, named by
// its place ("urteile/jb-KORE600500.zip, KORE600500.xml"); entries that are no XML or ZIP (the
// images) and a Mac's "__MACOSX/" are passed over.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "tools/judex-import/InputRecords.h"
#include "tools/judex-import/ZipInput.h"

class DecisionSource : public InputSource {
  public:
    // `paths` as the file system names them (UTF-8), `rubrik` as given on the command line.
    DecisionSource(std::vector<std::string> paths, std::string rubrik, ZipLimits limits = {});
    bool next(InputRecord& out) override;

  private:
    // An archive being read: what it is read from, where its next entry is, whether a decision
    // was found in it so far.
    struct Archive {
        std::unique_ptr<RecordFile> file;
        std::unique_ptr<std::string> bytes;
        std::unique_ptr<ZipArchive> zip;
        size_t next = 0;
        std::string place;
        bool found = false;
    };

    // Takes the next path: a folder puts its files in front of the others, a ZIP becomes the
    // archive being read; true with `out` filled when it gave a record (a decision or a fault).
    bool takePath(InputRecord& out);
    // The next entry of the innermost archive; true with `out` filled when it gave a record.
    bool takeEntry(InputRecord& out);
    // A record of the decision in `xml`, or of its fault.
    void record(std::string_view xml, const std::string& place, InputRecord& out);
    void fault(const std::string& place, const std::string& what, InputRecord& out);

    Dos dos_;
    std::deque<std::string> paths_;
    std::string rubrik_;
    ZipLimits limits_;
    std::vector<Archive> archives_;  // the archive being read and one inside it
};
