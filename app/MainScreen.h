#pragma once
// Where the buttons of the main screen stand, for the menu and for the tests that click them.

#include <span>

#include "ui/DialogKit.h"
#include "ui/MainScreenButtons.h"

// The command buttons under the Rubriken, in the order they are defined.
std::span<const ButtonSpec> mainScreenCommands();
// Where the button of Rubrik 1-10 stands: odd ones on the left, even ones on the right.
Rect rubrikButtonPlace(int rubrik);
