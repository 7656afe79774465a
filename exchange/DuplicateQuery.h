#pragma once
// The question an import asks when a record's Aktenzeichen is already stored: the stored record
// and the planned one side by side, and "Abbruch", "Daten übernehmen" or "Nächster Datensatz".

#include <string>

#include "store/Datensatz.h"
#include "store/ImportLoop.h"

class App;

// `stored` lies in Rubrik `storedRubrik`; `planned` is to go to Rubrik `plannedRubrik`.
DuplicateAnswer askDuplicate(App& app, const Datensatz& stored, int storedRubrik,
                             const Datensatz& planned, int plannedRubrik);
