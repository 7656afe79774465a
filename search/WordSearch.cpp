#include "search/WordSearch.h"

#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "search/MemoFile.h"
#include "search/RecordScan.h"
#include "search/SearchPlanner.h"
#include "search/SelectionList.h"
#include "ui/App.h"
#include "ui/Dialogs.h"

namespace {

// The memo file of the search before is written whole: a failure of its writing comes out here,
// as the error of a failed save (the old memo file is still in place).
void finishMemo(App& app) {
    app.store.background.wait();
    app.store.background.raiseFailure();
}

// The memo of the scope into `hits`; false (after the message) when there is none.
bool loadMemo(App& app, int scope, HitTable& hits) {
    finishMemo(app);
    std::string path = memoFileName(app.store.dataDir, scope);
    if (!presentForReading(app.dos, path)) {
        MessageBox(app, 200, 100, "", "      Temporäre Memodatei"_cp, "        nicht vorhanden");
        app.state.searchMode = search_mode::WordSearch;
        return false;
    }
    hits = parseMemo(app.dos.readFile(path, read_limit::MemoFile));
    return true;
}

// Asks for a term and scans the scope. False when the input was empty or cancelled, or nothing
// was found (after the message).
bool search(App& app, int scope, HitTable& hits) {
    RunState& s = app.state;
    InputBar(app, 21, 2, 4, 10, 14, "Suchbegriff eingeben");
    if (s.inputText.empty() || s.inputText == "\x1b") return false;
    SearchTerms terms = prepareTerms(s.inputText);
    app.kit.GtMouseHide();
    finishMemo(app);
    std::vector<int> rubriken;
    if (scope == thema::Search) {
        for (int r = thema::FirstRubrik; r <= thema::LastRubrik; ++r) rubriken.push_back(r);
    } else {
        rubriken.push_back(scope);
    }
    // The search index where it answers; a Rubrik it finds not up to date is brought up to
    // date in the background while this search scans it.
    const SearchIndex* index = app.store.searchIndex.forSearch(rubriken);
    PlanOptions options;
    options.mapped = &app.store.mappedRubriken();
    hits = searchRubriken(app.dos,
                          {app.store.table, app.store.dataDir, app.store.rubrikCount, rubriken},
                          terms, index, options);
    hits.searchTerm = terms.searchTerm;
    if (hits.empty()) {
        MessageBox(app, 200, 100, "", "         Suchbegriff", "       nicht vorhanden");
        return false;
    }
    // The memo file is written while the list is shown; "Memo", a new search, a change of a
    // record and the end of the program wait for it.
    app.store.background.start([&dos = app.dos, path = memoFileName(app.store.dataDir, scope),
                                memo = hits] { saveMemo(dos, path, memo); });
    return true;
}

ListContent hitListContent(const HitTable& hits, bool allRubriken) {
    ListContent c;
    c.count = static_cast<int64_t>(hits.size());
    if (allRubriken) {
        c.line = [&hits](int64_t i) {
            size_t at = static_cast<size_t>(i - 1);
            return std::vector<LineText>{{160, std::string(hits.rubrikName(at))},
                                         {320, numText(hits.hit(at).shownNo)},
                                         {370, ".Satz"}};
        };
        c.header = numText(c.count) + " gefunden";
        c.infoText = "Suchbegriff " + hits.searchTerm + " gefunden unter Stichwort:";
    } else {
        c.line = [&hits](int64_t i) {
            return std::vector<LineText>{
                {60, numText(i) + ")"},
                {108, std::string(hits.stichwort(static_cast<size_t>(i - 1)))}};
        };
        c.header = numText(c.count) + " gefunden [ " + hits.searchTerm + " ]";
    }
    c.stichwort = [&hits](int64_t i) {
        return std::string(hits.stichwort(static_cast<size_t>(i - 1)));
    };
    return c;
}

// The memo being written while the list is shown: its failure closes the list with the error.
// (Held-back work is done first, so that the harness sees its failure before the next input.)
void raiseMemoFailure(App& app) {
    app.store.background.settle();
    app.store.background.raiseFailure();
}

}  // namespace

void runWordSearch(App& app) {
    RunState& s = app.state;
    const int scope = s.workRubrik;
    const bool allRubriken = scope == thema::Search;
    for (;;) {
        HitTable hits;
        if (s.searchMode == search_mode::Memo) {
            if (!loadMemo(app, scope, hits)) return;
        } else if (!search(app, scope, hits)) {
            return;
        }
        ListContent content = hitListContent(hits, allRubriken);
        content.poll = [&app] { raiseMemoFailure(app); };
        ListOutcome o = runSelectionList(
            app, allRubriken ? ListForm::HitsAllRubriken : ListForm::HitsOneRubrik, content);
        switch (o.end) {
            case ListEnd::Chosen: {
                const HitTable::Hit& h = hits.hit(static_cast<size_t>(o.index - 1));
                s.resultCode = result::ShowChosen;
                s.currentThema = h.rubrik;
                s.workRubrik = h.rubrik;
                app.store.currentRecNo = h.recNo;
                return;
            }
            case ListEnd::Left:
                return;
            case ListEnd::NewSearch:
                s.searchMode = search_mode::WordSearch;
                break;
        }
    }
}
