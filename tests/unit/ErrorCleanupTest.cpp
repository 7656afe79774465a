// The clean-ups dialogs leave for the error handler: only a dialog an error unwound is undone,
// once, under its own context, the innermost first; a dialog still running or ended normally is
// never undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DosError.h"
#include "ui/ErrorCleanup.h"

namespace {

constexpr int kViewer = 2, kImportOwn = 6, kExport = 7, kImportAscii = 8;

struct Recorder {
    std::vector<std::string> ran;
    ErrorCleanup::Steps step(const std::string& name) {
        return [this, name] { ran.push_back(name); };
    }
};

// Runs `dialog` and lets a DosError out of it end, as a resume point catches it.
template <class F>
void cutShort(F dialog) {
    try {
        dialog();
        FAIL() << "the dialog ended without an error";
    } catch (const DosError&) {
    }
}

}  // namespace

TEST(ErrorCleanup, OnlyADialogAnErrorUnwoundIsUndoneAndOnlyOnce) {
    ErrorCleanups cleanups;
    Recorder r;
    { ErrorCleanup finished(cleanups, kExport, r.step("finished")); }
    cutShort([&] {
        ErrorCleanup cut(cleanups, kExport, r.step("cut"));
        throw DosError(61);
    });
    cleanups.runUnwound(kExport);
    EXPECT_EQ(r.ran, std::vector<std::string>{"cut"});
    // The next error in the same context, with no dialog open, undoes nothing.
    cleanups.runUnwound(kExport);
    EXPECT_EQ(r.ran, std::vector<std::string>{"cut"});
}

TEST(ErrorCleanup, AnUnwoundDialogOfAnotherContextIsDroppedNotKeptForALaterError) {
    ErrorCleanups cleanups;
    Recorder r;
    cutShort([&] {
        ErrorCleanup import(cleanups, kImportOwn, r.step("import"));
        throw DosError(53);
    });
    cleanups.runUnwound(kViewer);
    cleanups.runUnwound(kImportOwn);
    EXPECT_TRUE(r.ran.empty());
}

TEST(ErrorCleanup, NestedDialogsUndoInnermostFirstAndARunningOneStays) {
    ErrorCleanups cleanups;
    Recorder r;
    {
        // A screen whose frame is still running when the handler runs, around the resume point.
        ErrorCleanup running(cleanups, kExport, r.step("running"));
        cutShort([&] {
            ErrorCleanup outer(cleanups, kExport, r.step("outer"));
            ErrorCleanup inner(cleanups, kImportOwn, r.step("inner, first context"));
            // The dialog moves on to another context with other steps.
            inner.rebind(kExport, r.step("inner"));
            throw DosError(70);
        });
        cleanups.runUnwound(kExport);
        EXPECT_EQ(r.ran, (std::vector<std::string>{"inner", "outer"}));
    }
    // The running screen ended normally: a later error does not undo it.
    cutShort([&] {
        ErrorCleanup next(cleanups, kImportAscii, r.step("next"));
        throw DosError(62);
    });
    cleanups.runUnwound(kImportAscii);
    cleanups.runUnwound(kExport);
    EXPECT_EQ(r.ran, (std::vector<std::string>{"inner", "outer", "next"}));
}
