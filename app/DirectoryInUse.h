#pragma once
// A second JUDEX on a data directory that one has open would append records beside the other
// and spoil the counts: it says so and ends, having changed nothing there.

class App;

// Shows "Dieses Datenverzeichnis ist schon in einem anderen JUDEX geöffnet !" over the title
// picture and on stderr, waits for OK (or a window close) and returns
// exit_status::DirectoryInUse.
int refuseOpenDirectory(App& app);
