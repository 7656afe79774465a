/*
 * Drives write paths into injected faults and hard stops, and judges each run by comparing
 * snapshots of the data directory. runFaultLoop plays the script in this process, while
 * runKillLoop starts judex-play through the shell, since a hard stop would otherwise end the test
 * itself. Both begin with a run without a fault, whose snapshot is the reference for the later
 * ones, and then raise the operation number until the path completes. Each run gets a fresh
 * DataDir, so nothing carries over from one run to the next.
 */
#include "tests/support/FaultLoop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "store/Journal.h"
#include "tests/support/IndexAgreement.h"

namespace fs = std::filesystem;

namespace {

// Ten characters: "JXKA", two letters that are not checked here, ".jxd". A name such as
// "out/JXKAAT.jxd" is too long, so files one level down do not count.
bool isRecordFile(const std::string& name) {
    return name.size() == 10 && name.compare(0, 4, "JXKA") == 0 && name.compare(6, 4, ".jxd") == 0;
}

// Puts the fault line in place of the first marker; an empty fault just removes it, which gives
// the run without a fault. A script without a marker throws, because the loop would otherwise end
// after one run per kind and pass without testing anything.
std::string armed(const std::string& script, const std::string& fault) {
    std::string out = script;
    auto at = out.find("@FAULT\n");
    if (at == std::string::npos) throw std::logic_error("the script has no @FAULT marker");
    out.replace(at, 7, fault);
    return out;
}

}  // namespace

// No wrong answer is accepted, in step or not. In step, the index must also have answered at least
// one search, since an index that answers nothing could not differ from the scan either.
void expectIndexAgrees(const fs::path& dir, bool inStep) {
    IndexAgreement index = compareIndexWithScan(dir, inputsFor(dir, 5, 12));
    EXPECT_EQ(index.differing, 0) << "the search index answers otherwise than the scan: "
                                  << index.first;
    if (inStep) {
        EXPECT_TRUE(index.inStep(dir)) << "the search index is not in step with the files";
        EXPECT_GT(index.answered, 0) << "the search index answers nothing";
    }
}

// Reads whole files in binary, so that equal snapshots mean equal bytes. Directories two levels
// down are not entered.
Files snapshot(const fs::path& dir) {
    Files files;
    auto add = [&](const fs::path& p, const std::string& name) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        files[name] = ss.str();
    };
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (e.is_regular_file()) add(e.path(), name);
        if (e.is_directory())  // one level down, as "DIR/NAME" (an export target)
            for (const auto& f : fs::directory_iterator(e.path()))
                if (f.is_regular_file()) add(f.path(), name + "/" + f.path().filename().string());
    }
    return files;
}

std::string withDir(std::string script, const DataDir& d) {
    // The search starts again from the front after each replacement, so the directory's path must
    // not itself contain "@DIR", or the loop would not end.
    for (size_t at; (at = script.find("@DIR")) != std::string::npos;)
        script.replace(at, 4, d.path().string());
    return script;
}

bool sameRecordFiles(const Files& a, const Files& b) {
    auto records = [](const Files& f) {
        Files out;
        // Leaving out empty files is what makes a missing file equal to an empty one.
        for (const auto& [name, bytes] : f)
            if (isRecordFile(name) && !bytes.empty()) out[name] = bytes;
        return out;
    };
    return records(a) == records(b);
}

// A file that is not in the snapshot counts as 0 records. With 120 bytes in A, G and S there are 2
// records, so T must have 2340 bytes.
void expectRecordFilesInStep(const Files& files, const std::string& dir) {
    for (char r = 'A'; r <= 'J'; ++r) {
        std::string stem = dir + "JXKA" + r;
        long long counts[4];
        const char letters[] = {'A', 'G', 'S', 'T'};
        const size_t lengths[] = {60, 60, 60, 1170};
        for (int i = 0; i < 4; ++i) {
            auto it = files.find(stem + letters[i] + ".jxd");
            size_t size = it == files.end() ? 0 : it->second.size();
            EXPECT_EQ(size % lengths[i], 0u) << stem << letters[i] << " ends in a partial record";
            counts[i] = static_cast<long long>(size / lengths[i]);
        }
        EXPECT_TRUE(counts[0] == counts[1] && counts[1] == counts[2] && counts[2] == counts[3])
            << stem << ": " << counts[0] << " " << counts[1] << " " << counts[2] << " "
            << counts[3];
    }
}

// Rubrik r's T and G files must exist already, as the renames throw otherwise. Files written
// through the links change the content in "elsewhere"; files replaced by a rename would break the
// link, which a snapshot of both names shows.
void linkRubrikElsewhere(const DataDir& d, int r) {
    fs::path elsewhere = d.path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::string stem = std::string("JXKA") + static_cast<char>('A' + r - 1);
    fs::rename(d.path() / (stem + "T.jxd"), elsewhere / "T");
    fs::create_symlink(elsewhere / "T", d.path() / (stem + "T.jxd"));
    fs::rename(d.path() / (stem + "G.jxd"), elsewhere / "G");
    fs::create_hard_link(elsewhere / "G", d.path() / (stem + "G.jxd"));
}

int errorBoxNumber(const std::string& trace) {
    const std::string tag = "!!! FEHLER !!! Nr.: ";
    auto at = trace.find(tag);
    // atoi stops at the first character after the digits, so the rest of the trace does no harm.
    return at == std::string::npos ? 0 : std::atoi(trace.c_str() + at + tag.size());
}

FaultLoopCounts runFaultLoop(const FaultPath& path, const std::vector<FaultKind>& kinds) {
    FaultLoopCounts counts;
    // One run with all its checks. The result says whether to go on: true for the run without a
    // fault and for a fault that fired, false when the path had fewer than n operations. The run
    // without a fault has no kind and fills cleanOut, which the later runs read.
    auto runOnce = [&](const std::string& fault, int n, const FaultKind* kind, Files& cleanOut) {
        DataDir d;
        path.fixture(d);
        Files before = snapshot(d.path());
        PlayResult r = play(d, withDir(armed(path.script, fault), d));
        ++counts.runs;
        FaultRun run;
        run.n = n;
        run.kind = kind;
        run.result = &r;
        run.before = &before;
        run.box = errorBoxNumber(r.trace);
        // What the next start finds: a journal left behind is carried out first.
        run.journalLeft = fs::exists(d.path() / Journal::FileName);
        if (run.journalLeft) {
            Dos dos;
            EXPECT_NE(Journal::recover(dos, d.path().string() + "/"), Journal::Recovery::SetAside)
                << "the directory's own journal does not fit its files";
            ++counts.journals;
        }
        // Taken after the recovery, so the checks below see the files as the next start would, not
        // as the fault left them.
        run.now = snapshot(d.path());
        if (!kind) cleanOut = run.now;
        run.clean = kind ? &cleanOut : &run.now;
        bool fired = r.faultsFired > 0;
        if (kind && fired) ++counts.faults;
        if (run.box) ++counts.boxes;

        SCOPED_TRACE(std::string(path.name) + (kind ? std::string(", ") + kind->token : "") +
                     " at operation " + std::to_string(n));
        EXPECT_EQ(r.exitCode, 0) << "the program crashed";
        // A fault that did not fire must leave no trace, so a box is a failure here. A fault that
        // fired without a box passes at this point; a path that needs the box has to ask for it in
        // its own check.
        if (!kind || !fired) {
            EXPECT_EQ(run.box, 0) << "an error box without a fault";
        } else if (run.box) {
            bool fits = path.errorFits ? path.errorFits(run.box, *kind) : run.box == kind->dosError;
            EXPECT_TRUE(fits) << "error box " << run.box;
        }
        expectRecordFilesInStep(run.now);
        for (const auto& [name, bytes] : run.now)
            EXPECT_FALSE(name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0)
                << name << " left behind";
        EXPECT_FALSE(fs::exists(d.path() / Journal::FileName)) << "the journal stays";
        EXPECT_FALSE(fs::exists(d.path() / Journal::SetAsideName)) << "a journal set aside";
        // Only an indexed path that ran undisturbed has to end with an index in step. After a
        // fault that fired, a stale index is accepted, but not a wrong one.
        expectIndexAgrees(d.path(), path.indexed && (!kind || !fired));
        path.check(run);
        return !kind || fired;
    };

    Files clean;
    runOnce("", 0, nullptr, clean);
    for (const FaultKind& kind : kinds) {
        // The limit ends the loop for a path whose faults would go on firing; such a path is
        // tested up to operation 499.
        for (int n = 1; n < 500; ++n) {
            std::string fault =
                "fault any " + std::string(kind.token) + " " + std::to_string(n) + "\n";
            if (!runOnce(fault, n, &kind, clean)) break;  // the path completed: no N-th op
            // A failed ASSERT in the path's check only leaves that function, so the loop has to
            // look for it and stop.
            if (::testing::Test::HasFatalFailure()) return counts;
        }
    }
    return counts;
}

namespace {

std::string slurpFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs judex-play on the data directory; the exit status, standard error in `err`.
int runPlay(const std::string& judexPlay, const DataDir& d, const std::string& script,
            const std::string& tag, std::string& err, std::string* trace = nullptr) {
    // The output goes beside the data directory and not into it, so that the snapshots hold only
    // what the program wrote there.
    fs::path out = d.path().parent_path() / (d.path().filename().string() + "-out");
    fs::create_directories(out);
    fs::path scriptFile = out / (tag + ".play"), errFile = out / (tag + ".err"),
             traceFile = out / (tag + ".trace");
    {
        std::ofstream s(scriptFile, std::ios::binary);
        s << script;
    }
    std::string call = judexPlay + " --dir '" + d.path().string() + "' --out '" + out.string() +
                       "' --trace '" + traceFile.string() + "' --printer '" +
                       (out / "printer.txt").string() + "' '" + scriptFile.string() + "' 2>'" +
                       errFile.string() + "'";
    int status = std::system(call.c_str());
    err = slurpFile(errFile);
    if (trace) *trace = slurpFile(traceFile);
    // A child ended by a signal gives 128 plus its number, the way a shell reports it. SIGKILL is
    // 9 and gives 137, whether the shell passes the status on or was itself replaced by the
    // program.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The rest of the first caption of this button that starts with the prefix, up to the closing
// quote; empty when there is none.
std::string firstCaption(const std::string& trace, int button, const std::string& prefix) {
    std::string tag = "caption " + std::to_string(button) + " \"" + prefix;
    auto at = trace.find(tag);
    if (at == std::string::npos) return {};
    at += tag.size();
    return trace.substr(at, trace.find('"', at) - at);
}

}  // namespace

KillLoopResult runKillLoop(const KillPath& path, const std::string& judexPlay) {
    KillLoopResult result;
    int r = path.viewRubrik;
    // The count buttons stand in two runs of five, odd Rubriken on 14 to 18 and even ones on 19 to
    // 23. Rubrik 1 gives 14, Rubrik 2 gives 19, Rubrik 3 gives 15 and Rubrik 10 gives 14 + 5 + 4 =
    // 23.
    int countButton = 14 + 5 * ((r - 1) % 2) + (r - 1) / 2;
    std::string rubrikKey = r == 10 ? "" : "key " + std::to_string(r) + "\n";
    // What the path leaves when nothing stops it.
    Files clean;
    {
        DataDir d;
        path.fixture(d);
        std::string script = withDir(path.script, d), err;
        script.erase(script.find("@FAULT\n"), 7);
        EXPECT_EQ(runPlay(judexPlay, d, script, "clean", err), 0) << err;
        clean = snapshot(d.path());
        expectIndexAgrees(d.path(), path.indexed);
    }
    for (int n = 1; n < 500; ++n) {
        SCOPED_TRACE(std::string(path.name) + ", stopped at operation " + std::to_string(n));
        DataDir d;
        path.fixture(d);
        Files before = snapshot(d.path());
        std::string script = withDir(path.script, d);
        script.replace(script.find("@FAULT\n"), 7, "fault any kill " + std::to_string(n) + "\n");
        std::string err;
        int status = runPlay(judexPlay, d, script, "run", err);
        ++result.runs;
        // 137 means the stop took place. Any other status must be 0, and then the path had fewer
        // than n operations and the loop is done.
        if (status != 137) {
            EXPECT_EQ(status, 0) << err;
            break;  // the path completed before its N-th operation
        }
        ++result.kills;
        std::string where = err.substr(err.find("stopped hard at ") + 16);
        if (!where.empty() && where.back() == '\n') where.pop_back();
        // Where the text names the test directory, just the word before the first blank is kept,
        // so the outcome line does not carry its path.
        if (where.find("judex-test-") != std::string::npos)
            where = where.substr(0, where.find(' ')) + " (the directory)";
        // Must come before the next start, which carries out or removes the journal and may write
        // files of its own.
        Files stopped = snapshot(d.path());
        std::string journal;  // what the stop left of the journal
        if (stopped.count(Journal::FileName)) {
            // No value means the journal could not be decoded. A decoded one is either complete,
            // and then just removed, or incomplete, and then rolled back. This only words the
            // outcome line; the checks below look at the files.
            auto c = Journal::decode(stopped[Journal::FileName]);
            journal = !c            ? " (a torn journal removed)"
                      : c->complete ? " (a complete journal removed)"
                                    : " (the journal rolled back)";
        }

        // The next start: main screen, the Rubrik's viewer, QUIT twice.
        std::string trace;
        int again =
            runPlay(judexPlay, d, std::string(kToMainMenu) + rubrikKey + "key Esc\nkey Esc\n",
                    "again", err, &trace);
        EXPECT_EQ(again, 0) << err;
        Files now = snapshot(d.path());
        EXPECT_FALSE(fs::exists(d.path() / Journal::FileName)) << "the journal stays";
        EXPECT_FALSE(fs::exists(d.path() / Journal::SetAsideName))
            << "the directory's own journal does not fit its files";
        expectRecordFilesInStep(now);
        // The stop may have left the index behind the files, so only wrong answers fail here.
        // Being in step is asked for after the update below.
        expectIndexAgrees(d.path(), false);
        if (path.indexed) {
            // A later start's update goes on from whatever the stop left.
            Dos dos;
            const RubrikTable table;
            SearchIndex index(dos, table, d.path().string() + "/");
            EXPECT_TRUE(index.update(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2));
            expectIndexAgrees(d.path(), true);
        }
        std::string shown = firstCaption(trace, countButton, "");
        std::string viewer = firstCaption(trace, 1, "Ges.:");
        // A count of 0 is not compared with the viewer. Otherwise the viewer's padding is cut to
        // one blank: "   12" after "Ges.:" becomes " 12", the form of the main screen's caption.
        if (shown != " 0") {
            EXPECT_EQ(" " + viewer.substr(viewer.find_first_not_of(' ')), shown);
        }

        // The path's result: either not there at all or all there.
        // Rubrik by Rubrik: as before or as after, never mixed.
        bool asBefore = sameRecordFiles(now, before), asAfter = sameRecordFiles(now, clean);
        // A path that writes several Rubriken may be stopped between two of them. The directory as
        // a whole then matches neither snapshot, but each Rubrik on its own still has to match
        // one.
        for (char r = 'A'; r <= 'J'; ++r) {
            std::string stem = std::string("JXKA") + r;
            auto rubrik = [&](const Files& f) {
                Files out;
                for (const auto& [name, bytes] : f)
                    if (name.compare(0, 5, stem) == 0) out[name] = bytes;
                return out;
            };
            EXPECT_TRUE(sameRecordFiles(rubrik(now), rubrik(before)) ||
                        sameRecordFiles(rubrik(now), rubrik(clean)))
                << stem << " is neither as before nor as after";
        }
        // Both hold when the path changes no record files, or when the comparison sees none of the
        // change.
        std::string state = asBefore && asAfter ? "records unchanged"
                            : asBefore          ? "as before"
                            : asAfter           ? "as after"
                                                : "some Rubriken as after, the others as before";
        for (const std::string& name : path.wholeFiles) {
            // As the stop left it, before the next start writes its own files.
            auto get = [&](const Files& f) {
                auto it = f.find(name);
                return it == f.end() ? std::string() : it->second;
            };
            // A missing file reads as empty text, so a file the path creates counts as old while
            // it is not there yet. If both snapshots have the same content, the outcome line says
            // old.
            bool old = get(stopped) == get(before), fresh = get(stopped) == get(clean);
            EXPECT_TRUE(old || fresh) << name << " torn";
            state += ", " + name + (old ? " old" : " new");
            if (stopped.count(name + ".new")) state += " (" + name + ".new left)";
        }
        state += journal;
        result.outcomes.push_back(std::to_string(n) + " " + where + " -> " + state);
    }
    return result;
}
