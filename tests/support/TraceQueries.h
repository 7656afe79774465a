#pragma once
// Questions the tests ask of a trace (or of any text): whether a part occurs, how often, the
// captions a button got, and the trace from a marker on.

#include <string>
#include <vector>

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How often `needle` occurs in `haystack`, overlapping occurrences included (so "\nbeep\n"
// counts two beeps in a row twice).
inline int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Every caption a button got whose text starts with `prefix`, in order, the prefix taken off:
// e.g. captions(trace, 2, "Akt.:") for the viewer's record counter.
inline std::vector<std::string> captions(const std::string& trace, int button,
                                         const std::string& prefix = "") {
    std::vector<std::string> out;
    std::string key = "caption " + std::to_string(button) + " \"" + prefix;
    for (size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1)) {
        if (at != 0 && trace[at - 1] != '\n') continue;
        size_t start = at + key.size();
        out.push_back(trace.substr(start, trace.find("\"\n", start) - start));
    }
    return out;
}

// The last caption the trace shows for a button, e.g. "Zeile: 4" for button 1; "" for none.
inline std::string lastCaption(const std::string& trace, int button) {
    std::vector<std::string> all = captions(trace, button);
    return all.empty() ? std::string() : all.back();
}

// The trace from the last occurrence of `marker` on; "" when it does not occur.
inline std::string after(const std::string& trace, const std::string& marker) {
    size_t at = trace.rfind(marker);
    return at == std::string::npos ? std::string() : trace.substr(at);
}

// A whole number as the program shows it: a blank in the sign place, then the digits. (Built by
// appending: " " + std::to_string(n) is a false -Wrestrict of GCC 12 at -O3.)
inline std::string shownNumber(long long n) {
    std::string out(" ");
    out += std::to_string(n);
    return out;
}
