#pragma once
// The word search ("Textsuche") over one Rubrik or all of them, and the memo list that shows
// the hits of the last search again. Reads workRubrik (15: all Rubriken, 1-10: that one) and
// searchMode; leaves resultCode 99 with currentThema, workRubrik and currentRecNo set when a hit
// was chosen, and resultCode as it was otherwise.

class App;

void runWordSearch(App& app);
