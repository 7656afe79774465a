#include "ui/TitlePicture.h"

#include "ui/App.h"
#include "ui/ProgramFiles.h"

namespace {
#include "TitlePictureData.inc"

// The title picture's place and flags: the top left corner, with its palette.
constexpr int kPictureFlags = 192;

// DOS errors that say the file is not there at all (rather than unreadable).
bool isMissing(int dosError) {
    return dosError == dos_error::FileNotFound || dosError == dos_error::PathNotFound;
}
}  // namespace

std::string builtInTitlePicture() {
    return std::string(reinterpret_cast<const char*>(kTitlePcx), kTitlePcxSize);
}

void loadTitlePicture(App& app) {
    std::string path = app.store.dataDir + kTitlePicture;
    if (isMissing(app.dos.testReadable(path)))
        app.kit.showPicture(0, 0, builtInTitlePicture(), kPictureFlags);
    else
        app.kit.GtLoadPicture(0, 0, path, kPictureFlags);
    app.kit.keepBackdrop();
}
