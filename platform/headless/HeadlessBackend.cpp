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
    static const char separators[] = "-- ::";
    size_t at = 0;
    for (int f = 0; f < 6; ++f) {
        if (f > 0 && (at >= start.size() || start[at++] != separators[f - 1])) return false;
        size_t from = at;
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
    std::tm given = tm;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    startEpoch_ = static_cast<int64_t>(timegm(&tm));
    // timegm moves a day beyond the month's end into the next month: such a date does not exist.
    return tm.tm_mday == given.tm_mday && tm.tm_mon + 1 == given.tm_mon;
}

WallTime VirtualClock::wallTime() {
    time_t t = static_cast<time_t>(startEpoch_ + nowMs_ / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, Options options,
                                 VirtualClock clock)
    : script_(std::move(script)), options_(std::move(options)), clock_(clock) {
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

void HeadlessBackend::snapshot(const ScriptItem& item) {
    if (!screen_) return;
    std::string base = options_.outDir.empty() ? std::string(".") : options_.outDir;
    if (item.kind == ScriptItem::Shot) {
        std::string path = base + "/" + item.name + ".png";
        try {
            writeScreenPng(*screen_, path);
        } catch (const DosError&) {
            throw HarnessError("cannot write " + path);
        }
    } else {
        std::string path = base + "/" + item.name + ".txt";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) throw HarnessError("cannot write " + path);
        std::string dump = cellDump(*screen_);
        bool written = std::fwrite(dump.data(), 1, dump.size(), f) == dump.size();
        if (std::fclose(f) != 0 || !written) throw HarnessError("cannot write " + path);
    }
}

std::optional<Key> HeadlessBackend::step(bool keyboardRead) {
    bool progressed = false;
    while (next_ < script_.size()) {
        ScriptItem& item = script_[next_];
        switch (item.kind) {
            case ScriptItem::Shot:
            case ScriptItem::Cells:
                snapshot(item);
                ++next_;
                continue;
            case ScriptItem::SetClipboard:
                clipboard_ = item.name;
                ++next_;
                continue;
            case ScriptItem::SaveClipboard: {
                std::string path = (options_.outDir.empty() ? std::string(".") : options_.outDir) +
                                   "/" + item.name + ".txt";
                FILE* f = std::fopen(path.c_str(), "wb");
                if (!f) throw HarnessError("cannot write " + path);
                bool written =
                    std::fwrite(clipboard_.data(), 1, clipboard_.size(), f) == clipboard_.size();
                if (std::fclose(f) != 0 || !written) throw HarnessError("cannot write " + path);
                ++next_;
                continue;
            }
            case ScriptItem::InjectFault:
                if (item.name == "clear")
                    Faults::instance().clear();
                else
                    Faults::instance().add(item.fault);
                ++next_;
                continue;
            case ScriptItem::CloseWindow:
                // As the window does: on the main menu the close ends the program as Esc
                // does; elsewhere it is refused and the program is told so.
                if (!closeEnds_) {
                    if (!closeAllowed_) {
                        closeRefused_ = true;
                        ++next_;
                        return std::nullopt;
                    }
                    closeEnds_ = true;
                }
                if (!keyboardRead) break;
                closeEnds_ = false;
                ++next_;
                return Key::character(keys::Esc);
            case ScriptItem::KeyPress:
                if (!keyboardRead) {
                    // A script that holds a button where the program only polls the mouse
                    // would wait for ever for its key: the run ends with a message instead.
                    if (++mousePollsWhileKeyWaits_ > 1000000)
                        throw ScriptStuck(
                            "the program reads no keys while the mouse button is held; the "
                            "script waits for ever");
                    break;
                }
                mousePollsWhileKeyWaits_ = 0;
                ++next_;
                return item.key;
            case ScriptItem::Move:
            case ScriptItem::Press:
                mouse_.x = item.x;
                mouse_.y = item.y;
                if (item.kind == ScriptItem::Press) mouse_.buttons = 1;
                ++next_;
                return std::nullopt;
            case ScriptItem::Release:
                mouse_.buttons = 0;
                ++next_;
                return std::nullopt;
            case ScriptItem::Click:
                if (!itemStarted_) {
                    itemStarted_ = true;
                    clickReleased_ = false;
                    mouse_.x = item.x;
                    mouse_.y = item.y;
                    mouse_.buttons = 1;
                    deadline_ = clock_.nowMs() + 50;
                    return std::nullopt;
                }
                if (!clickReleased_) {
                    if (clock_.nowMs() < deadline_) break;
                    mouse_.buttons = 0;
                    clickReleased_ = true;
                    return std::nullopt;
                }
                itemStarted_ = false;
                ++next_;
                progressed = true;
                continue;
            case ScriptItem::Wait:
                if (!itemStarted_) {
                    itemStarted_ = true;
                    deadline_ = clock_.nowMs() + item.ms;
                }
                if (clock_.nowMs() < deadline_) break;
                itemStarted_ = false;
                ++next_;
                progressed = true;
                continue;
        }
        break;
    }
    if (next_ >= script_.size()) {
        if (keyboardRead) throw ProgramStop(0);
        // A program that polls only the mouse after the script ran out is stopped as well.
        if (++pollsAfterEnd_ > 100000) throw ProgramStop(0);
    }
    (void)progressed;
    clock_.advance(10);
    return std::nullopt;
}

std::vector<std::string> HeadlessBackend::filesNotWritten() const {
    std::vector<std::string> files;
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
    closeRefused_ = false;
    return refused;
}

std::optional<Key> HeadlessBackend::pollKey() {
    return step(true);
}

MouseInput HeadlessBackend::pollMouse() {
    step(false);
    return mouse_;
}
