#include "viewer/PrintSheet.h"

#include "app/App.h"

// Placeholder until the print-out exists.
void printRecordSheet(App&, SheetVariant) {}
