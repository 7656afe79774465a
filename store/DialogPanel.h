#pragma once
// Drawing and waiting shared by the dialogs of saving and the duplicate check: a raised panel
// with its shadow, command buttons, and the wait for one of them.

#include <functional>
#include <initializer_list>
#include <string>

class App;

// A raised panel in `face` with a dark shadow `shadowOffset` pixels to the left and down. It is
// no button, so it takes no number from anyone.
void drawPanel(App& app, int x1, int y1, int x2, int y2, int face, int shadowOffset);
// A command button in the normal colours with its caption.
void defineCommand(App& app, int x1, int y1, int x2, int y2, int number,
                   const std::string& caption);
// Polls until the mouse is down on one of `buttons` (other places are ignored) or a key maps
// to a button through `keyFor` (0: ignored). Returns the button.
int waitForButton(App& app, std::initializer_list<int> buttons,
                  const std::function<int(unsigned char)>& keyFor);
