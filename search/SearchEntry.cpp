#include "search/SearchEntry.h"

#include "app/App.h"

// The word search, the keyword list and the memo are not built yet: they hand back no record.
void runSearchFromMenu(App&) {}
void runKeywordListFromMenu(App&) {}
void runSearchFromViewer(App&) {}
void runKeywordListFromViewer(App&) {}
