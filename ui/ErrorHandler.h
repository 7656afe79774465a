#pragma once
// The one error handler: shows " !!! FEHLER !!! Nr.:" with the error number and its two German
// lines, waits for the confirmation (the confirming key is consumed), runs the clean-ups of the
// dialogs the error cut short (ui/ErrorCleanup.h) and then the clean-up that the error context in
// force names. The caller then resumes at its own place.

#include <string>
#include <utility>

class App;

// The two lines of the box for an error number ("Allgemeiner Fehler" for unknown numbers).
std::pair<std::string, std::string> errorMessage(int number);

void errorHandler(App& app, int number);

// Where the program resumes for an error context.
enum class ResumeAt { MainScreen, Viewer, Editor };
ResumeAt resumePoint(int errorContext);
