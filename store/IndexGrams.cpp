/*
 * Gives bytes their symbols, works out the keys a search term asks for, and tests a record's keys
 * against one such set. The table termGrams is given must be the one the record's keys were made
 * with, or equal bytes can give different keys; the fingerprint lets an index file be tied to its
 * table.
 */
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
// 48 own symbols leave 16 shared ones: the folded bytes 0x2B and 0x3B both become 48 + 11 = 59.
constexpr uint8_t kShared = 64 - kOwnSymbols.size();  // the symbols the other bytes share

// With 64 own symbols kShared would be 0, and the remainder taken by it a division by zero.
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

bool keysHold(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& set) {
    if (set.size() == 1 && index_key::isShort(set[0])) {
        const uint32_t pair = set[0] - index_key::FirstBigram;
        // A trigram's upper 12 bits are its first two symbols, its lower 12 its last two. For AB
        // the pair is 1; ABC is 66, and 66 >> 6 is 1.
        for (uint32_t k : keys)
            if (k == set[0] ||
                (!index_key::isShort(k) && ((k >> 6) == pair || (k & 0xFFF) == pair)))
                return true;
        return false;
    }
    return std::includes(keys.begin(), keys.end(), set.begin(), set.end());
}

TermGrams termGrams(const IndexSymbols& symbols, std::string_view term) {
    std::vector<std::vector<uint8_t>> words(1);
    std::vector<uint8_t> compact;
    for (unsigned char c : term) {
        uint8_t s = symbols.of[c];
        if (s == IndexSymbols::NoSymbol) {
            // A run of blanks opens only one new word; the empty one a trailing blank leaves is
            // dropped after the loop.
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        words.back().push_back(s);
        compact.push_back(s);
    }
    if (words.back().empty()) words.pop_back();
    TermGrams g;
    if (compact.empty()) return g;
    // A set of trigrams; of words of two symbols only, the bigram of the first.
    auto setOf = [](const std::vector<std::vector<uint8_t>>& of) {
        std::vector<uint32_t> keys, bigrams;
        for (const auto& w : of)
            wordGrams(w.data(), w.size(), [&](uint32_t key) {
                (index_key::isShort(key) ? bigrams : keys).push_back(key);
            });
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        // keysHold looks for a bigram inside trigrams only when it is the set's one key, so just
        // one is kept; leaving out the others only lets more candidates through.
        if (keys.empty() && !bigrams.empty()) keys.push_back(bigrams.front());
        return keys;
    };
    g.sets.push_back(setOf({compact}));
    if (words.size() >= 2) g.sets.push_back(setOf(words));
    // A set that asks nothing holds for every record, and so does the term.
    for (const auto& set : g.sets)
        if (set.empty()) g.sets.clear();
    return g;
}
