#pragma once
// The information and setup screen "INFO/SET": free disk space, the data path, the Rubrik
// titles and the title file. Started from the main menu, which is rebuilt when it returns.

#include <span>

#include "ui/DialogKit.h"

class App;

namespace info_setup {
// The screen's buttons by number.
constexpr int Quit = 1;  // "QUIT INFO"
constexpr int Titles = 13;
constexpr int Load = 14;  // "L"; the label "S E T U P" is defined with this number first
constexpr int Save = 15;
constexpr int Reset = 16;
constexpr int Last = Reset;
}  // namespace info_setup

// The screen's button table in the order it is defined (the label first, then "L" over it).
std::span<const ButtonSpec> infoSetupButtons();

void runInfoSetup(App& app);
