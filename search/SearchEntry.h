#pragma once
// The entries of the search subsystem started from the main menu and the viewer. Each leaves
// resultCode 99 with currentThema, workRubrik and currentRecNo set when a record was chosen.

class App;

// "Suchen" (searchMode 0) and "Memo" (searchMode 1) of the main menu, over all Rubriken.
void runSearchFromMenu(App& app);
// "Liste" of the main menu: the keyword list of all Rubriken.
void runKeywordListFromMenu(App& app);
// "Wort suchen" / "Memo" of the viewer, over workRubrik.
void runSearchFromViewer(App& app);
// "Stichworte" of the viewer.
void runKeywordListFromViewer(App& app);
