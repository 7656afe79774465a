#pragma once
// The information and setup screen "INFO/SET": free disk space, the data path, the Rubrik
// titles and the title file. Started from the main menu, which is rebuilt when it returns.

class App;

void runInfoSetup(App& app);
