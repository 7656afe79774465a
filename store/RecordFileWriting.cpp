/*
 * Readies a record file for writing, detaching it from other names once open.
 */
#include "store/RecordFileWriting.h"

void openForWriting(RecordFile& file, const std::string& path, int recordLength) {
    file.open(path, recordLength);
    ownForWriting(file);
}

void ownForWriting(RecordFile& file) {
    if (file.hasOtherNames()) file.makeOwnFile();
}
