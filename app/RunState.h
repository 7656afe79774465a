#pragma once
// The run state the screens share for the whole run of the program.

#include <string>

struct RunState {
    int useFileBox = 0;    // 1: exchange paths are chosen in the file-selection box
    int azCheck = 1;       // "AZ-Kontrolle": 1 AN, 0 AUS
    int lastword = 1;      // "Lastword" word carry: 1 AN, 0 AUS
    int switchFocus = 10;  // the switch F8 flips: 7 AZ-Kontrolle, 10 Lastword
    int ioFormat = 1;      // 1 ASCII text, 2 own format
    int exportMode = 1;    // 1..3
    std::string exchangeDir, exchangeFile;
    int menuFocus = 1;     // the highlighted Rubrik button of the main screen, 1..10
    int currentThema = 0;  // caption index the Thema caption shows
    int workRubrik = 0;    // the Rubrik whose files are open for viewing (14/15: list/search)
    int newDataMode = 0;   // 1 while new records are entered
    int resultCode = 0;    // 0 abort, 1 accept, 2 next field, 99 show the chosen record
    int errorContext = 0;  // where the error handler resumes
    double totalRecords = 0;
    int changeMode = 0;                     // 1 while the editor changes a stored record
    int searchMode = 0;                     // 0 word search, 1 memo list
    int dupCancelled = 0;                   // 97 when the duplicate check was cancelled
    int dialogResult = 0;                   // ChoiceBox: 0 ESC, 1, 2
    std::string inputText;                  // InputBar result ("\x1b" for ESC)
    std::string logDate, logStart, logEnd;  // the last-run log of this run
};

// Where a screen goes on when it ends: the program's entry points.
enum class Next { MainScreen, EnterRubrikA, EnterRubrikB, EnterRubrikC, EndProgram };
