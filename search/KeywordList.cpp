/*
 * Shows the Stichwörter of the chosen Rubriken as one numbered list and turns a picked line back
 * into a Rubrik and record number. The S files are opened first; the list then asks for each line
 * by its running number, and the same walk over the parts serves both the text and the choice. The
 * outcome goes into the app's state, or control passes to the word search.
 */
#include "search/KeywordList.h"

#include <algorithm>

#include "platform/TextFormat.h"
#include "search/SelectionList.h"
#include "search/WordSearch.h"
#include "ui/App.h"
#include "ui/Dialogs.h"

int64_t KeywordTable::size() const {
    int64_t n = 0;
    for (const Part& p : parts) n += p.records;
    return n;
}

// The parts count as laid end to end. With parts of 3 and 5 records, entry 4 exceeds 3, becomes 1
// and is record 1 of the second part. An entry past the end gives {0, 0}.
std::pair<int, int64_t> KeywordTable::recordOf(int64_t i) const {
    for (const Part& p : parts) {
        if (i <= p.records) return {p.rubrik, i};
        i -= p.records;
    }
    return {0, 0};
}

// An entry past the end leaves the text as zero bytes.
std::string KeywordTable::text(int64_t i) const {
    std::string out(StichwortBytes, '\0');
    for (size_t k = 0; k < parts.size(); ++k) {
        if (i > parts[k].records) {
            i -= parts[k].records;
            continue;
        }
        const RubrikReader& s = files[k];
        std::vector<char> buffer;
        s.guarded([&] {
            // Entries count from 1, the reader's records from 0.
            const char* record = s.records(record_part::S, i - 1, 1, buffer);
            std::copy(record, record + StichwortBytes, out.data());
        });
        break;
    }
    return out;
}

KeywordTable loadKeywords(Dos& dos, const RubrikTable& table, const std::string& dataDir,
                          const std::array<RecordCount, 11>& counts,
                          const std::vector<int>& rubriken) {
    KeywordTable kw;
    for (int r : rubriken) {
        RubrikReader files(table, dataDir, r);
        if (!files.present(dos, record_part::S)) continue;
        // Indexed by the Rubrik number itself, so r must stay within 0 to 10.
        int64_t records = counts[r].records();
        files.open(record_part::S);
        files.map(record_part::S);
        // Both vectors grow together, after the skip above, because text() pairs them by index.
        kw.parts.push_back({r, records});
        kw.files.push_back(std::move(files));
    }
    return kw;
}

void runKeywordList(App& app) {
    RunState& s = app.state;
    const int scope = s.workRubrik;
    std::vector<int> rubriken;
    if (scope == thema::KeywordList) {
        for (int r = thema::FirstRubrik; r <= thema::LastRubrik; ++r) rubriken.push_back(r);
    } else {
        rubriken.push_back(scope);
    }
    ListEnd end;
    {
        KeywordTable kw = loadKeywords(app.dos, app.store.table, app.store.dataDir,
                                       app.store.rubrikCount, rubriken);
        ListContent c;
        c.count = kw.size();
        // Holds kw by reference, so the table must outlive the list's run.
        c.line = [&kw](int64_t i) {
            return std::vector<LineText>{{60, numText(i) + ")"}, {108, kw.text(i)}};
        };
        c.header = "Datenspeicher:" + numText(app.dos.freeMemoryBytes());
        ListOutcome o = runSelectionList(app, ListForm::Keywords, c);
        end = o.end;
        // recordOf would answer index 0 with record 0 of the first part, hence the lower bound.
        if (end == ListEnd::Chosen && o.index >= 1) {
            auto [rubrik, recNo] = kw.recordOf(o.index);
            s.resultCode = result::ShowChosen;
            s.currentThema = rubrik;
            s.workRubrik = rubrik;
            app.store.currentRecNo = recNo;
        }
    }  // the table is freed before a word search starts
    if (end != ListEnd::NewSearch) return;
    s.searchMode = search_mode::WordSearch;
    if (scope == thema::KeywordList) {
        // The list of all Rubriken searches all Rubriken: the search's own scope and caption.
        s.workRubrik = thema::Search;
        s.currentThema = thema::Search;
        drawThemaCaption(app);
    }
    runWordSearch(app);
}
