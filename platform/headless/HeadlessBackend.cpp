/*
 * Plays a script to the program in place of a user. Each poll for a key or the mouse goes through
 * step, which runs script items until one delivers something or has to wait. A poll that gets
 * nothing ends in endPoll, which stops the run once the script is used up and otherwise moves the
 * virtual clock on. The position in the script and the progress of a click or wait outlive the
 * poll, so one item can stretch over many polls.
 */
#include "platform/headless/HeadlessBackend.h"

#include <ctime>
#include <stdexcept>

#include "platform/Cp437.h"
#include "platform/DosError.h"
#include "platform/Png.h"
#include "platform/Screen.h"

bool VirtualClock::setStart(const std::string& start) {
    // "YYYY-MM-DD HH:MM:SS": six fields of digits between exactly these separators (a leading
    // zero may be missing), nothing after them, and a date the calendar has.
    int v[6] = {};
    // separators[f - 1] stands before field f: two dashes, a blank, two colons.
    static const char separators[] = "-- ::";
    size_t at = 0;
    for (int f = 0; f < 6; ++f) {
        if (f > 0 && (at >= start.size() || start[at++] != separators[f - 1])) return false;
        size_t from = at;
        // At most four digits go into a field, so v[f] stays below 10000. A fifth digit fails as a
        // wrong separator or, in the last field, as text left over.
        while (at < start.size() && at - from < 4 && start[at] >= '0' && start[at] <= '9')
            v[f] = v[f] * 10 + (start[at++] - '0');
        if (at == from) return false;
    }
    if (at != start.size()) return false;
    std::tm tm{};
    tm.tm_year = v[0];
    tm.tm_mon = v[1];
    tm.tm_mday = v[2];
    tm.tm_hour = v[3];
    tm.tm_min = v[4];
    tm.tm_sec = v[5];
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 59 || tm.tm_year < 1980)
        return false;
    // timegm changes tm in place, so the values as entered are kept for the comparison: 2023-02-30
    // comes back as 2 March, and neither day nor month matches.
    std::tm given = tm;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    startEpoch_ = static_cast<int64_t>(timegm(&tm));
    // timegm moves a day beyond the month's end into the next month: such a date does not exist.
    return tm.tm_mday == given.tm_mday && tm.tm_mon + 1 == given.tm_mon;
}

WallTime VirtualClock::wallTime() {
    // Whole seconds only: at nowMs_ 1999 the clock shows one second past the start. gmtime_r is
    // the counterpart of the timegm in setStart, so the host's time zone plays no part.
    time_t t = static_cast<time_t>(startEpoch_ + nowMs_ / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, Options options,
                                 VirtualClock clock)
    : script_(std::move(script)), options_(std::move(options)), clock_(clock) {
    // trace_ stays null without a file name and also when the file cannot be opened; trace() then
    // drops its lines.
    if (!options_.traceFile.empty()) trace_ = std::fopen(options_.traceFile.c_str(), "wb");
}

HeadlessBackend::~HeadlessBackend() {
    if (trace_) std::fclose(trace_);
}

void HeadlessBackend::trace(const std::string& line) {
    if (!trace_) return;
    std::fwrite(line.data(), 1, line.size(), trace_);
    std::fputc('\n', trace_);
}

void HeadlessBackend::present(const Screen& screen, bool) {
    // Only the address is kept. A later shot shows the screen as it is at that moment, so the
    // object must live as long as the script can still ask for one.
    screen_ = &screen;
}

std::string HeadlessBackend::cellDump(const Screen& screen) {
    std::string out;
    for (int row = 1; row <= Screen::Rows; ++row) {
        for (int col = 1; col <= Screen::Columns; ++col) {
            unsigned char c = screen.readCell(row, col);
            if (c == 0 || c == 255 || screen.cellIsFlat(row, col)) c = ' ';
            cp437::appendUtf8(out, cp437::toUnicode(c));
        }
        out += '\n';
    }
    return out;
}

namespace {

void writeHarnessFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw HarnessError("cannot write " + path);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its own
    // result counts too, since buffered bytes may fail to reach the disk only then.
    if (std::fclose(f) != 0 || !written) throw HarnessError("cannot write " + path);
}

}  // namespace

std::string HeadlessBackend::outPath(const std::string& name, const char* extension) const {
    std::string base = options_.outDir.empty() ? std::string(".") : options_.outDir;
    return base + "/" + name + extension;
}

void HeadlessBackend::snapshot(const ScriptItem& item) {
    // Until the program has presented a screen there is nothing to save, and the item passes
    // without a file.
    if (!screen_) return;
    if (item.kind == ScriptItem::Shot) {
        std::string path = outPath(item.name, ".png");
        try {
            writeScreenPng(*screen_, path);
        } catch (const DosError&) {
            throw HarnessError("cannot write " + path);
        }
    } else {
        writeHarnessFile(outPath(item.name, ".txt"), cellDump(*screen_));
    }
}

void HeadlessBackend::injectFault(const ScriptItem& item) {
    if (item.name == "clear")
        Faults::instance().clear();
    else
        Faults::instance().add(item.fault);
}

HeadlessBackend::Turn HeadlessBackend::closeWindow(bool keyboardRead) {
    // As the window does: on the main menu the close ends the program as Esc does; elsewhere it
    // is refused and the program is told so.
    if (!closeEnds_) {
        if (!closeAllowed_) {
            closeRefused_ = true;
            ++next_;
            return {Turn::Deliver, std::nullopt};
        }
        // Remembers that the close was accepted. If a mouse poll got here first, the item stays
        // current until a keyboard read takes the Esc, and closeAllowed_ is not asked again in
        // between.
        closeEnds_ = true;
    }
    if (!keyboardRead) return {Turn::LetTimePass, std::nullopt};
    closeEnds_ = false;
    ++next_;
    return {Turn::Deliver, Key::character(keys::Esc)};
}

HeadlessBackend::Turn HeadlessBackend::keyPress(const ScriptItem& item, bool keyboardRead) {
    if (!keyboardRead) {
        // A script that holds a button where the program only polls the mouse would wait for
        // ever for its key: the run ends with a message instead.
        if (++mousePollsWhileKeyWaits_ > 1000000)
            throw ScriptStuck(
                "the program reads no keys while the mouse button is held; the script waits for "
                "ever");
        return {Turn::LetTimePass, std::nullopt};
    }
    // The count belongs to one waiting key: the read that takes the key sets it back to 0.
    mousePollsWhileKeyWaits_ = 0;
    ++next_;
    // The key value only says that text has come; the character itself waits here for
    // takeTextInput.
    if (item.key == keys::TextInput) textInput_ = item.name;
    return {Turn::Deliver, item.key};
}

// Down at once, up 50 ms later, done at the poll after that.
HeadlessBackend::Turn HeadlessBackend::click(const ScriptItem& item) {
    if (!itemStarted_) {
        itemStarted_ = true;
        clickReleased_ = false;
        mouse_.x = item.x;
        mouse_.y = item.y;
        mouse_.buttons = 1;
        // Pressed at 1000 ms, the button goes up at the first poll from 1050 ms on. If only polls
        // move the clock, by 10 ms each, that is the sixth poll after the press.
        deadline_ = clock_.nowMs() + 50;
        return {Turn::Deliver, std::nullopt};
    }
    if (!clickReleased_) {
        if (clock_.nowMs() < deadline_) return {Turn::LetTimePass, std::nullopt};
        mouse_.buttons = 0;
        clickReleased_ = true;
        return {Turn::Deliver, std::nullopt};
    }
    // Clicks and waits share this flag, so it has to be cleared before the next item starts.
    itemStarted_ = false;
    ++next_;
    return {Turn::NextItem, std::nullopt};
}

HeadlessBackend::Turn HeadlessBackend::wait(const ScriptItem& item) {
    if (!itemStarted_) {
        itemStarted_ = true;
        // The time runs from the first poll that reaches the item. A wait of 0 is over in this
        // same call, and the next item still runs in the same poll.
        deadline_ = clock_.nowMs() + item.ms;
    }
    if (clock_.nowMs() < deadline_) return {Turn::LetTimePass, std::nullopt};
    itemStarted_ = false;
    ++next_;
    return {Turn::NextItem, std::nullopt};
}

HeadlessBackend::Turn HeadlessBackend::runItem(const ScriptItem& item, bool keyboardRead) {
    switch (item.kind) {
        case ScriptItem::Shot:
        case ScriptItem::Cells:
            snapshot(item);
            break;
        case ScriptItem::SetClipboard:
            clipboard_ = item.name;
            break;
        case ScriptItem::SaveClipboard:
            writeHarnessFile(outPath(item.name, ".txt"), clipboard_);
            break;
        case ScriptItem::InjectFault:
            injectFault(item);
            break;
        case ScriptItem::Settle:
            // In real time: the program's background work is done (or waited for) right here.
            if (settler_) settler_();
            break;
        case ScriptItem::CloseWindow:
            return closeWindow(keyboardRead);
        case ScriptItem::KeyPress:
            return keyPress(item, keyboardRead);
        case ScriptItem::Move:
        case ScriptItem::Press:
            mouse_.x = item.x;
            mouse_.y = item.y;
            if (item.kind == ScriptItem::Press) mouse_.buttons = 1;
            // Deliver ends the poll although there is no key, so a press and a release on
            // successive script lines fall into different polls and the program can see the state
            // between them.
            ++next_;
            return {Turn::Deliver, std::nullopt};
        case ScriptItem::Release:
            mouse_.buttons = 0;
            ++next_;
            return {Turn::Deliver, std::nullopt};
        case ScriptItem::Click:
            return click(item);
        case ScriptItem::Wait:
            return wait(item);
    }
    // Done at once, with no input for the program: on to the next item.
    ++next_;
    return {Turn::NextItem, std::nullopt};
}

void HeadlessBackend::endPoll(bool keyboardRead) {
    // A poll that was handed something returns from step before this point, so the script's last
    // key still reaches the program; the keyboard read after it ends the run.
    if (next_ >= script_.size()) {
        if (keyboardRead) throw ProgramStop(0);
        // A program that polls only the mouse after the script ran out is stopped as well.
        if (++pollsAfterEnd_ > 100000) throw ProgramStop(0);
    }
    // In a program that does nothing but poll, this is what lets a wait or a held click come due.
    clock_.advance(10);
}

std::optional<Key> HeadlessBackend::step(bool keyboardRead) {
    while (next_ < script_.size()) {
        Turn turn = runItem(script_[next_], keyboardRead);
        // Returning here skips endPoll, so the clock stands still for this poll. LetTimePass
        // leaves the loop with next_ unchanged, and the same item is tried again at the next poll.
        if (turn.kind == Turn::Deliver) return turn.key;
        if (turn.kind == Turn::LetTimePass) break;
    }
    endPoll(keyboardRead);
    return std::nullopt;
}

std::vector<std::string> HeadlessBackend::filesNotWritten() const {
    std::vector<std::string> files;
    // next_ moves on only after an item has run, so one whose file could not be written is listed
    // as well.
    for (size_t i = next_; i < script_.size(); ++i) {
        const ScriptItem& item = script_[i];
        if (item.kind == ScriptItem::Shot) files.push_back(item.name + ".png");
        if (item.kind == ScriptItem::Cells || item.kind == ScriptItem::SaveClipboard)
            files.push_back(item.name + ".txt");
    }
    return files;
}

bool HeadlessBackend::takeRefusedClose() {
    bool refused = closeRefused_;
    // Reading clears the flag: a refusal is reported once, and several refused before a read count
    // as one.
    closeRefused_ = false;
    return refused;
}

std::optional<Key> HeadlessBackend::pollKey() {
    return step(true);
}

MouseInput HeadlessBackend::pollMouse() {
    // Mouse polls drive the script too. With false, a key press or the Esc of a close stays in the
    // script until a keyboard read, so there is no key to lose in the ignored result.
    step(false);
    return mouse_;
}
