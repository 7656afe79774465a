#pragma once
// The one error handler: shows " !!! FEHLER !!! Nr.:" with the error number and its two German
// lines, waits for the confirmation (the confirming key is consumed), and does the clean-up that
// the error context in force names. The caller then resumes at its own place.

#include <string>
#include <utility>

class App;

// The two lines of the box for an error number ("Allgemeiner Fehler" for unknown numbers).
std::pair<std::string, std::string> errorMessage(int number);

void errorHandler(App& app, int number);
// The same with the clean-up of `errorContext` instead of the context in force, which it leaves
// as it is.
void errorHandler(App& app, int number, int errorContext);

// Where the program resumes for an error context.
enum class ResumeAt { MainScreen, Viewer, Editor };
ResumeAt resumePoint(int errorContext);
