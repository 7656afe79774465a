/*
 * Turns buttons into `click` script lines, with the rectangle coming from a trace or a button
 * table and clickAt making the line.
 */
#include "tests/support/Buttons.h"

#include <sstream>
#include <stdexcept>

std::optional<Rect> tracedButton(const std::string& trace, int number) {
    std::string tag = "button " + std::to_string(number) + " ";
    std::optional<Rect> found;
    for (size_t at = trace.find(tag); at != std::string::npos; at = trace.find(tag, at + 1)) {
        // A match inside a line, such as in a caption, is no definition. The blank ending the tag
        // keeps button 1 from matching `button 12`.
        if (at != 0 && trace[at - 1] != '\n') continue;
        std::istringstream line(trace.substr(at + tag.size(), trace.find('\n', at) - at));
        Rect r{};
        if (line >> r.x1 >> r.y1 >> r.x2 >> r.y2) found = r;
    }
    return found;
}

std::string clickAt(const Rect& r) {
    // Integer division: x1 = 10 and x2 = 21 give 15.
    return "click " + std::to_string((r.x1 + r.x2) / 2) + " " + std::to_string((r.y1 + r.y2) / 2) +
           "\n";
}

std::string clickButton(std::span<const ButtonSpec> table, int number) {
    const ButtonSpec* b = findButton(table, number);
    if (!b) throw std::runtime_error("no button " + std::to_string(number) + " in the table");
    return clickAt(b->place);
}

std::string clickTraced(const std::string& trace, int number) {
    auto r = tracedButton(trace, number);
    if (!r) throw std::runtime_error("the trace defines no button " + std::to_string(number));
    return clickAt(*r);
}
