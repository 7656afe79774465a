#include "store/IndexGrams.h"

#include <algorithm>

#include "platform/Cp437.h"
#include "store/IndexHash.h"

namespace {

// The folded bytes with a symbol of their own: what German legal text is made of.
constexpr std::string_view kOwnSymbols =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "\x8E\x99\x9A\xE1"                                // Ä Ö Ü ß
    ".,/-\x15():";                                    // § is 0x15
constexpr uint8_t kShared = 64 - kOwnSymbols.size();  // the symbols the other bytes share

static_assert(kOwnSymbols.size() < 64);

unsigned char searchFold(unsigned char c) {
    return cp437::upperCase(c);
}

}  // namespace

uint64_t IndexSymbols::fingerprint() const {
    return indexHash(of.data(), of.size(), 0x4A58);
}

IndexSymbols symbolsFolding(unsigned char (*fold)(unsigned char)) {
    IndexSymbols t;
    for (int b = 0; b < 256; ++b) {
        unsigned char c = fold(static_cast<unsigned char>(b));
        size_t own = kOwnSymbols.find(static_cast<char>(c));
        if (b == ' ' || b == 0)
            t.of[b] = IndexSymbols::NoSymbol;
        else if (own != std::string_view::npos)
            t.of[b] = static_cast<uint8_t>(own);
        else
            t.of[b] = static_cast<uint8_t>(kOwnSymbols.size() + c % kShared);
    }
    return t;
}

const IndexSymbols& searchSymbols() {
    static const IndexSymbols table = symbolsFolding(searchFold);
    return table;
}

TermGrams termGrams(const IndexSymbols& symbols, std::string_view term) {
    std::vector<std::vector<uint8_t>> words(1);
    std::vector<uint8_t> compact;
    for (unsigned char c : term) {
        uint8_t s = symbols.of[c];
        if (s == IndexSymbols::NoSymbol) {
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        words.back().push_back(s);
        compact.push_back(s);
    }
    if (words.back().empty()) words.pop_back();
    TermGrams g;
    if (compact.empty()) return g;
    // The longest grams of a word: those of the other lengths follow from them.
    auto longest = [](const std::vector<uint8_t>& w, std::vector<uint32_t>& into) {
        const size_t want = std::min<size_t>(w.size(), 3);
        wordGrams(w.data(), w.size(), [&](uint32_t key) {
            bool tri = key < index_key::Trigrams, bi = !tri && key < index_key::FirstUnigram;
            if ((want == 3 && tri) || (want == 2 && bi) || (want == 1 && !tri && !bi))
                into.push_back(key);
        });
    };
    auto finish = [](std::vector<uint32_t>& keys) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    };
    g.sets.emplace_back();
    longest(compact, g.sets.back());
    finish(g.sets.back());
    if (words.size() >= 2) {
        g.sets.emplace_back();
        for (const auto& w : words) longest(w, g.sets.back());
        finish(g.sets.back());
    }
    return g;
}
