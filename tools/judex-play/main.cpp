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

#include "app/App.h"
#include "platform/DosError.h"
#include "platform/FilePrinter.h"
#include "platform/SystemPrinter.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "judex-play: %s\nusage: judex-play [--dir DATADIR] [--out DIR] [--trace FILE] "
                 "[--printer FILE] [--clock \"YYYY-MM-DD HH:MM:SS\"] [--no-mouse] SCRIPT\n",
                 why);
    return 2;
}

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
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--dir") {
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
            script = a;
            haveScript = true;
        } else {
            return usage(("unknown argument: " + a).c_str());
        }
    }
    if (!haveScript) return usage("no script");

    VirtualClock clock;
    if (!clock.setStart(clockStart)) return usage("--clock needs \"YYYY-MM-DD HH:MM:SS\"");

    std::string text;
    if (script == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        // A directory opens as a stream but reads as nothing; it is no script.
        std::error_code ec;
        if (std::filesystem::is_directory(script, ec))
            return usage(("cannot read script " + script).c_str());
        std::ifstream in(script, std::ios::binary);
        if (!in) return usage(("cannot read script " + script).c_str());
        std::ostringstream ss;
        ss << in.rdbuf();
        if (in.bad()) return usage(("cannot read script " + script).c_str());
        text = ss.str();
    }
    std::vector<ScriptItem> items;
    try {
        items = parseScript(text);
    } catch (const ScriptParseError& e) {
        std::fprintf(stderr, "judex-play: script line %d: %s\n", e.line, e.message.c_str());
        return 2;
    }

    options.outDir = absolute(options.outDir);
    options.traceFile = absolute(options.traceFile);
    printerFile = absolute(printerFile);
    if (!options.traceFile.empty()) {
        FILE* f = std::fopen(options.traceFile.c_str(), "wb");
        if (!f) return usage(("cannot write the trace " + options.traceFile).c_str());
        std::fclose(f);
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0) return usage(("cannot enter " + dir).c_str());

    try {
        HeadlessBackend backend(std::move(items), options, clock);
        std::unique_ptr<Printer> printer;
        if (!printerFile.empty())
            printer = std::make_unique<FilePrinter>(printerFile);
        else
            printer = makeSystemPrinter();
        return runJudex(backend, *printer);
    } catch (const HarnessError& e) {
        std::fprintf(stderr, "judex-play: %s\n", e.what());
        return 1;
    } catch (const DosError& e) {
        std::fprintf(stderr, "judex-play: the program failed with error %d: %s\n", e.number(),
                     e.what());
        return 1;
    } catch (const ScriptStuck& e) {
        std::fprintf(stderr, "judex-play: the run stopped: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "judex-play: the program crashed: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "judex-play: the program crashed\n");
        return 1;
    }
}
