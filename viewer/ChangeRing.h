#pragma once
// The viewer half of "Daten ändern": the entry editor on the four fields of the shown record in
// a ring until the change is saved or abandoned.

#include "viewer/ResultDispatch.h"

class App;

ViewerStep changeRecord(App& app);
