// judex-play: runs the real JUDEX program on the headless backend from a script of keys, text
// and clicks, writing screenshots, cell dumps, a trace and the printer's bytes on request.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunJudex.h"
#include "platform/DosError.h"
#include "platform/FilePrinter.h"
#include "platform/SystemPrinter.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Returns the status 2 of a bad call, so that main can write "return usage(...)". The reason comes
// first, then the short form of the call; the full help is in kHelp.
int usage(const char* why) {
    std::fprintf(stderr,
                 "judex-play: %s\nusage: judex-play [--dir DATADIR] [--out DIR] [--trace FILE] "
                 "[--printer FILE] [--clock \"YYYY-MM-DD HH:MM:SS\"] [--no-mouse] SCRIPT\n",
                 why);
    return 2;
}

// --help: the call, the options and every command a script may hold, one line each.
constexpr const char* kHelp =
    "usage: judex-play [--dir DATADIR] [--out DIR] [--trace FILE] [--printer FILE]\n"
    "                  [--clock \"YYYY-MM-DD HH:MM:SS\"] [--no-mouse] SCRIPT\n"
    "Runs JUDEX without a window, with the input of SCRIPT (a file, or - for standard input).\n"
    "\n"
    "options:\n"
    "  --dir DATADIR    the data directory, the program's working directory (default: here)\n"
    "  --out DIR        where shot, cells and clip write their files (default: here)\n"
    "  --trace FILE     a trace of the program's output: texts, captions, buttons, beeps\n"
    "  --printer FILE   every byte sent to the printer is appended to FILE instead\n"
    "  --clock T        the virtual clock starts at T (default: 2026-01-05 09:00:00)\n"
    "  --no-mouse       no mouse driver\n"
    "  --help           this text\n"
    "\n"
    "script: one command a line; blank lines and lines starting with # are left out\n"
    "  key NAME         one key (the names below)\n"
    "  type TEXT        the rest of the line, each character one key; one without a code\n"
    "                   page 437 form (\u20ac \u2013 \u201e ...) as the window's text input gives "
    "it\n"
    "  click X Y        left button pressed and released at pixel X, Y of the 640 x 350 screen\n"
    "  press X Y        the pointer to X, Y and the left button held down\n"
    "  release          the left button released\n"
    "  move X Y         the pointer to X, Y\n"
    "  wait MS          MS virtual milliseconds pass\n"
    "  shot NAME        the screen as NAME.png into the --out directory\n"
    "  cells NAME       the 80 x 25 cells as NAME.txt (UTF-8) into the --out directory\n"
    "  clipboard TEXT   the clipboard holds TEXT (\\n a line end, \\t a tab, \\\\ a backslash)\n"
    "  clip NAME        what the clipboard holds as NAME.txt (UTF-8) into the --out directory\n"
    "  close            the window's close request (on the main menu it ends the program)\n"
    "  fault OP ERR [NTH|every] [NAME]\n"
    "                   the NTH (default 1) or every file operation OP from now on, on a path\n"
    "                   containing NAME, fails with ERR\n"
    "  fault clear      no more faults\n"
    "  settle           waits (in real time) until the program's background work is done: the\n"
    "                   memo file being written, the search index being built or brought up\n"
    "                   to date (judex-play does the index's work only here)\n"
    "\n"
    "key names: a character (UTF-8, typed as its code page 437 code), Enter, Esc, Tab,\n"
    "  Backspace, Space, Up, Down, Left, Right, Home, End, Ins, Del, F1 ... F10, Alt+X for a\n"
    "  letter X, Ctrl+V and Shift+Ins (paste), Ctrl+C (copy)\n"
    "fault OP: open, read, write, sync, truncate, remove, create, print, or any\n"
    "fault ERR: an errno name (ENOENT, ENOTDIR, EACCES, EPERM, EROFS, ENOSPC, EFBIG, EIO,\n"
    "  EINVAL, ENOMEM, EBUSY, ENXIO, ENAMETOOLONG) or number; dos:N (DOS error N itself);\n"
    "  short (half of a write reaches the file, then the disk is full); bad_alloc (out of\n"
    "  memory); kill (the process ends at once with status 137)\n"
    "\n"
    "exit status: 0 the program ended or the script ran out; 1 the program crashed or a file\n"
    "of shot or cells could not be written; 2 a bad call or a script line not understood\n";

// Puts the current directory before a relative path: "shots" in /tmp/run becomes /tmp/run/shots.
// An empty path stays empty, since it means that the option was not given. When the current
// directory cannot be found out, the path is returned as it came.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return path;
    return std::string(buf) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir, script, printerFile, clockStart = "2026-01-05 09:00:00";
    HeadlessBackend::Options options;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after an option and moves i past it. It returns false when the option
        // is the last argument; a following argument that itself starts with "--" is still taken
        // as the value.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--dir") {
            if (!value(dir)) return usage("--dir needs a directory");
        } else if (a == "--out") {
            if (!value(options.outDir)) return usage("--out needs a directory");
        } else if (a == "--trace") {
            if (!value(options.traceFile)) return usage("--trace needs a file");
        } else if (a == "--printer") {
            if (!value(printerFile)) return usage("--printer needs a file");
        } else if (a == "--clock") {
            if (!value(clockStart)) return usage("--clock needs a time");
        } else if (a == "--no-mouse") {
            options.mouse = false;
        } else if (!haveScript && (a == "-" || a.rfind("--", 0) != 0)) {
            // The first argument that does not start with "--" is the script, "-" being standard
            // input. A second one ends in the message below, because haveScript is set by then.
            script = a;
            haveScript = true;
        } else {
            return usage(("unknown argument: " + a).c_str());
        }
    }
    if (!haveScript) return usage("no script");

    VirtualClock clock;
    // The default start goes through the same check as one from --clock. It comes before the
    // script is read, so a wrong time is reported without waiting for standard input.
    if (!clock.setStart(clockStart)) return usage("--clock needs \"YYYY-MM-DD HH:MM:SS\"");

    std::string text;
    if (script == "-") {
        std::ostringstream ss;
        // Copies the stream up to its end. An empty input sets the fail bit of ss, which is not
        // tested: the text is then simply empty.
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        // A directory opens as a stream but reads as nothing; it is no script.
        std::error_code ec;
        // The form with ec does not throw. If the path cannot be examined the answer is false, and
        // the opening below reports the trouble.
        if (std::filesystem::is_directory(script, ec))
            return usage(("cannot read script " + script).c_str());
        // Opened before the chdir further down, so a relative script path counts from the
        // directory of the caller, not from --dir.
        std::ifstream in(script, std::ios::binary);
        if (!in) return usage(("cannot read script " + script).c_str());
        std::ostringstream ss;
        ss << in.rdbuf();
        if (in.bad()) return usage(("cannot read script " + script).c_str());
        text = ss.str();
    }
    std::vector<ScriptItem> items;
    try {
        // The whole script is parsed before anything runs or is written: a mistake in its last
        // line still leaves the trace file and the data directory untouched.
        items = parseScript(text);
    } catch (const ScriptParseError& e) {
        std::fprintf(stderr, "judex-play: script line %d: %s\n", e.line, e.message.c_str());
        return 2;
    }

    // All three have to be made absolute before the chdir, or relative paths would afterwards
    // point into the data directory.
    options.outDir = absolute(options.outDir);
    options.traceFile = absolute(options.traceFile);
    printerFile = absolute(printerFile);
    if (!options.traceFile.empty()) {
        // Opening with "wb" empties a trace left by an earlier run and shows at once whether the
        // file can be written, instead of in the middle of the run.
        FILE* f = std::fopen(options.traceFile.c_str(), "wb");
        if (!f) return usage(("cannot write the trace " + options.traceFile).c_str());
        std::fclose(f);
    }
    // Makes the data directory the working directory of the program. Without --dir it stays where
    // the caller is.
    if (!dir.empty() && chdir(dir.c_str()) != 0) return usage(("cannot enter " + dir).c_str());

    try {
        // The items are moved into the backend, so the list here must not be used afterwards. The
        // clock already has its start time at this point.
        HeadlessBackend backend(std::move(items), options, clock);
        // Declared after the backend and so destroyed before it, also when an exception leaves the
        // block.
        std::unique_ptr<Printer> printer;
        if (!printerFile.empty())
            printer = std::make_unique<FilePrinter>(printerFile);
        else
            printer = makeSystemPrinter();
        int status = runJudex(backend, *printer);
        // Screenshots a caller waits for are not left out without a word.
        std::vector<std::string> missing = backend.filesNotWritten();
        if (!missing.empty()) {
            std::string names;
            // Each name brings its own leading blank, which is why the format below has none after
            // the colon.
            for (const std::string& f : missing) names += " " + f;
            std::fprintf(stderr,
                         "judex-play: the program ended before the script; not written:%s\n",
                         names.c_str());
        }
        // The warning about missing files does not change the status: the caller gets what
        // runJudex returned.
        return status;
    } catch (const HarnessError& e) {
        std::fprintf(stderr, "judex-play: %s\n", e.what());
        return 1;
    } catch (const DosError& e) {
        // The number is printed beside the text, so a script that provokes a DOS error with the
        // fault command can tell which one came through.
        std::fprintf(stderr, "judex-play: the program failed with error %d: %s\n", e.number(),
                     e.what());
        return 1;
    } catch (const ScriptStuck& e) {
        std::fprintf(stderr, "judex-play: the run stopped: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // The handlers for particular types have to stay above this one, since the first that
        // matches is taken and this one would catch whatever derives from std::exception.
        std::fprintf(stderr, "judex-play: the program crashed: %s\n", e.what());
        return 1;
    } catch (...) {
        // Catches what does not derive from std::exception. Left uncaught it would end the process
        // through std::terminate instead of with status 1.
        std::fprintf(stderr, "judex-play: the program crashed\n");
        return 1;
    }
}
