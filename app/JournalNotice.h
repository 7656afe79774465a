#pragma once
// The box that tells the user that a journal found in the data directory fit none of its files
// and was set aside (jxjournl.dat.bad) instead of being carried out.

class App;

// Shows the box if a recovery set a journal aside since the last call; once in a run.
void showJournalNotice(App& app);
