#pragma once
// The window's title: the program and the data directory it works in, the home directory
// written as "~" ("JUDEX – ~/JUDEX"), so that two windows on two directories can be told apart.

#include <string>

// The title for the data directory `dir` (absolute, UTF-8) and the home directory `home`
// (empty when unknown).
std::string windowTitle(const std::string& dir, const std::string& home);
// The title for the working directory and $HOME of this process.
std::string windowTitleHere();
