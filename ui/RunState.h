#pragma once
// The run state the screens share for the whole run of the program, and the names of its
// special values. The fields stay plain ints: the title and setup files hold some of them, and
// the screens hand results to each other through them.

#include <string>

#include "store/RecordCount.h"

// resultCode: what the editor, a list or a search leaves for its caller.
namespace result {
constexpr int Abort = 0;        // the editor's QUIT, or a list or search left without a choice
constexpr int Accept = 1;       // "Daten übernehmen": save the form
constexpr int NextField = 2;    // Tab or Enter: on to the next field
constexpr int ShowChosen = 99;  // show record currentRecNo of Rubrik currentThema
}  // namespace result

// errorContext: where the error handler resumes, and what it cleans up first.
namespace context {
constexpr int MainScreen = 0;    // the main screen; also during start-up
constexpr int Viewer = 2;        // the viewer's print-out, word search, keyword list and memo
constexpr int EditorImport = 4;  // "Import" chosen in the entry editor
constexpr int EditorPrint = 5;   // "Blatt Drucken" in the entry editor
constexpr int ImportOwn = 6;     // the import dialog, and a JUDEX-Format import as it reads
constexpr int Export = 7;        // the export dialog over the viewer
constexpr int ImportAscii = 8;   // an ASCII-Text import as it reads
constexpr int Help = 9;          // the help viewer with its text file open
}  // namespace context

// dupCancelled: the duplicate check of the Aktenzeichen was cancelled by the user.
namespace duplicate {
constexpr int NotCancelled = 0;
constexpr int Cancelled = 97;
}  // namespace duplicate

// currentThema and workRubrik beyond the Rubriken 1-10: caption indexes of the RubrikTable that
// the Thema caption shows, and the markers of the list and the search in workRubrik.
namespace thema {
constexpr int MainMenu = 0;  // "Auswahl"
constexpr int FirstRubrik = 1, LastRubrik = 10;
constexpr int NewData = 11;      // "Neue Daten" while new records are entered
constexpr int InfoSetup = 13;    // "Information & Setup"
constexpr int KeywordList = 14;  // "Stichwortinfo"
constexpr int Search = 15;       // "Textsuche": the word search and the memo
}  // namespace thema

// searchMode: what the search subsystem's entry does.
namespace search_mode {
constexpr int WordSearch = 0;
constexpr int Memo = 1;
}  // namespace search_mode

// useFileBox, azCheck, lastword, newDataMode and changeMode are switches.
namespace on_off {
constexpr int Off = 0, On = 1;
}  // namespace on_off

// switchFocus: the button of the switch label F8 flips in the entry editor's bar.
namespace switch_focus {
constexpr int AzCheck = 7;    // "AZ-Kontrolle"
constexpr int Lastword = 10;  // "Lastword"
}  // namespace switch_focus

// ioFormat: the exchange format of import and export.
namespace io_format {
constexpr int Ascii = 1;  // "ASCII-Text"
constexpr int Own = 2;    // "JUDEX-Format": the four record files
}  // namespace io_format

// exportMode: which records the export writes.
namespace export_mode {
constexpr int SingleRecord = 1;  // "Einzelsatz": the record on the screen
constexpr int AllRecords = 2;    // "Gesamtsätze": records 1 to currentCount
constexpr int Selection = 3;     // "Satzauswahl": a range asked for in the input bar
}  // namespace export_mode

// dialogResult of ChoiceBox.
namespace choice {
constexpr int Esc = 0, First = 1, Second = 2;
}  // namespace choice

struct RunState {
    int useFileBox = on_off::Off;  // 1: exchange paths are chosen in the file-selection box
    int azCheck = on_off::On;      // "AZ-Kontrolle": 1 AN, 0 AUS
    int lastword = on_off::On;     // "Lastword" word carry: 1 AN, 0 AUS
    int switchFocus = switch_focus::Lastword;  // a switch_focus:: value
    int ioFormat = io_format::Ascii;
    int exportMode = export_mode::SingleRecord;  // an export_mode:: value
    std::string exchangeDir, exchangeFile;
    int menuFocus = 1;                   // the highlighted Rubrik button of the main screen, 1..10
    int currentThema = thema::MainMenu;  // caption index the Thema caption shows
    int workRubrik = 0;                  // the Rubrik open for viewing, or a thema:: marker
    int newDataMode = on_off::Off;       // 1 while new records are entered
    int resultCode = result::Abort;      // a result:: value
    int errorContext = context::MainScreen;  // a context:: value
    RecordCount totalRecords;                // the sum of the Rubriken's counts
    int changeMode = on_off::Off;            // 1 while the editor changes a stored record
    int searchMode = search_mode::WordSearch;
    int dupCancelled = duplicate::NotCancelled;
    int dialogResult = choice::Esc;         // ChoiceBox: a choice:: value
    std::string inputText;                  // InputBar result ("\x1b" for ESC)
    std::string fileBoxResult;              // FileSelectBox: the chosen path, "" when cancelled
    std::string logDate, logStart, logEnd;  // the last-run log of this run
};

// Where a screen goes on when it ends: the program's entry points.
enum class Next { MainScreen, EnterRubrikA, EnterRubrikB, EnterRubrikC, EndProgram };
