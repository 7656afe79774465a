#pragma once
// The information and setup screen ("INFO/SET").

class App;

void runInfoSetup(App& app);
