#include "exchange/ImportTarget.h"

#include "ui/App.h"

ImportTarget::ImportTarget(App& app, const std::string& dir)
    : ImportTarget(app, dir, app.dos.sameFile(dir, app.store.dataDir)) {}

ImportTarget::ImportTarget(App& app, const std::string& dir, bool isDataDir)
    : IndexPauseForImport(isDataDir ? &app.store.searchIndex : nullptr),
      RecordImport(app.store.table, isDataDir ? app.store.dataDir : dir,
                   isDataDir ? &app.store.azIndex : nullptr, app.state.azCheck == on_off::On,
                   isDataDir ? &app.dos : nullptr, pausedIndex()) {
    if (!isDataDir) return;
    onRecordsWritten = [&app](int r, int64_t records) {
        // The count of the files as they are now: a set that was out of step was brought into
        // step by the first block.
        RecordCount now = RecordCount::whole(records);
        app.state.totalRecords -= app.store.rubrikCount[r];
        app.state.totalRecords += now;
        app.store.rubrikCount[r] = now;
    };
}
