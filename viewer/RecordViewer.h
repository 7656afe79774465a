#pragma once
// The record viewer: shows the records of the open Rubrik one at a time, pages, prints, and
// changes a record through the editor. Returns when the user quits ("QUIT Show").

class App;

void runRecordViewer(App& app);
