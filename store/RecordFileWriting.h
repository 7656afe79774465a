#pragma once
// The one way a record file is made ready for writing. A data directory from elsewhere may hold
// a record file that is a symbolic link to a file outside it, or one with other names (hard
// links, as a backup made of links leaves them): written as it stands, the other file would
// change too. Such a file first gets a file of its own under its name (RecordFile::makeOwnFile):
// a copy of its bytes put in its place as a whole, so that a stop leaves the link or the copy,
// both with the same records, and the writes that follow go under the journal as any do. The
// file behind the link, or behind the other names, stays as it was. A link that leads nowhere
// is refused when the file is opened (75), and reading through a link stays as it is.

#include <string>

#include "platform/Dos.h"

// Opens the record file for reading and writing (a missing one is created empty), ready to be
// written.
void openForWriting(RecordFile& file, const std::string& path, int recordLength);
// Makes a record file opened before (to be read, as the viewer's current set) ready to be
// written.
void ownForWriting(RecordFile& file);
