#pragma once
// Writes the visible screen as an RGB PNG (screenshots of the harness and the docs).

#include <string>

class Screen;

// Writes rows 0-349 of the screen through its palette; throws DosError on failure.
void writeScreenPng(const Screen& screen, const std::string& path);
