#pragma once
// The title picture: "judex.pcx" of the data directory, or the program's own when the directory
// has none.

#include <string>

class App;

// Draws the title picture over the whole screen with its palette and keeps the screen so drawn
// as the kit's backdrop. A data directory without "judex.pcx" gets the picture built into the
// program; a picture file that cannot be read or decoded leaves the screen as it is.
void loadTitlePicture(App& app);
// The PCX bytes of the built-in picture.
std::string builtInTitlePicture();
