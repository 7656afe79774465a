/*
 * Passes the four menu and viewer entries on, in pairs, to runWordSearch and runKeywordList,
 * adding nothing.
 */
#include "search/SearchEntry.h"

#include "search/KeywordList.h"
#include "search/WordSearch.h"
#include "ui/App.h"

void runSearchFromMenu(App& app) {
    runWordSearch(app);
}
void runKeywordListFromMenu(App& app) {
    runKeywordList(app);
}
void runSearchFromViewer(App& app) {
    runWordSearch(app);
}
void runKeywordListFromViewer(App& app) {
    runKeywordList(app);
}
