#include "platform/Utf8Text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Cp437.h"

namespace utf8 {

namespace {

// The length of the well-formed sequence at `at`, with its code point; 0 when it is malformed.
size_t sequenceAt(std::string_view s, size_t at, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[at]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t length;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - at < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        unsigned char n = static_cast<unsigned char>(s[at + k]);
        if ((n & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (n & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// The length of the sequence that the lead byte `c` starts; 0 when no sequence starts so.
size_t sequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

}  // namespace

bool isValid(std::string_view bytes) {
    char32_t cp;
    for (size_t at = 0; at < bytes.size();) {
        size_t n = sequenceAt(bytes, at, cp);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

bool readsAsUtf8(std::string_view bytes) {
    if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) return true;
    bool multiByte = false;
    char32_t cp;
    for (size_t at = 0; at < bytes.size();) {
        size_t n = sequenceAt(bytes, at, cp);
        if (n == 0) return false;
        multiByte = multiByte || n > 1;
        at += n;
    }
    return multiByte;
}

void Detector::add(std::string_view piece) {
    if (head_.size() < ByteOrderMark.size())
        head_.append(piece.substr(0, ByteOrderMark.size() - head_.size()));
    if (!valid_) return;
    char32_t cp;
    size_t at = 0;
    if (!pending_.empty()) {
        // Complete the sequence the last piece cut, then judge it whole.
        size_t want = sequenceLength(static_cast<unsigned char>(pending_[0]));
        size_t take = std::min(want - pending_.size(), piece.size());
        pending_.append(piece.substr(0, take));
        at = take;
        if (pending_.size() < want) return;
        if (sequenceAt(pending_, 0, cp) != want) {
            valid_ = false;
            return;
        }
        multiByte_ = true;
        pending_.clear();
    }
    while (at < piece.size()) {
        // Plain ASCII, the bulk of any exchange file, a byte at a time without decoding.
        if (static_cast<unsigned char>(piece[at]) < 0x80) {
            ++at;
            continue;
        }
        size_t n = sequenceAt(piece, at, cp);
        if (n == 0) {
            size_t want = sequenceLength(static_cast<unsigned char>(piece[at]));
            if (want != 0 && piece.size() - at < want) {
                pending_.assign(piece.substr(at));  // the next piece decides
                return;
            }
            valid_ = false;
            return;
        }
        multiByte_ = true;
        at += n;
    }
}

bool Detector::readsAsUtf8() const {
    if (head_ == ByteOrderMark) return true;
    return valid_ && pending_.empty() && multiByte_;
}

std::string_view substitute(char32_t c, bool* known) {
    *known = true;
    switch (c) {
        case U'\u00A0':  // no-break space
        case U'\u2002':  // en space
        case U'\u2003':  // em space
        case U'\u2009':  // thin space
        case U'\u202F':  // narrow no-break space
            return " ";
        case U'\u2010':  // hyphen
        case U'\u2011':  // non-breaking hyphen
        case U'\u2012':  // figure dash
        case U'\u2013':  // en dash
        case U'\u2014':  // em dash
        case U'\u2015':  // horizontal bar
        case U'\u2212':  // minus sign
            return "-";
        case U'\u201C':  // left double quotation mark
        case U'\u201D':  // right double quotation mark
        case U'\u201E':  // double low-9 quotation mark
        case U'\u201F':  // double high-reversed-9 quotation mark
        case U'\u2033':  // double prime
            return "\"";
        case U'\u2018':  // left single quotation mark
        case U'\u2019':  // right single quotation mark
        case U'\u201A':  // single low-9 quotation mark
        case U'\u201B':  // single high-reversed-9 quotation mark
        case U'\u2032':  // prime
        case U'\u00B4':  // acute accent
            return "'";
        case U'\u2039':  // single left-pointing angle quotation mark
            return "<";
        case U'\u203A':  // single right-pointing angle quotation mark
            return ">";
        case U'\u2026':  // horizontal ellipsis
            return "...";
        case U'\u20AC':  // euro sign
            return "EUR";
        case U'\u1E9E':  // capital sharp s
            return "SS";
        case U'\u00A9':  // copyright sign
            return "(c)";
        case U'\u00AE':  // registered sign
            return "(R)";
        case U'\u2122':  // trade mark sign
            return "TM";
        case U'\u00AD':  // soft hyphen
        case U'\u200B':  // zero width space
        case U'\u200C':  // zero width non-joiner
        case U'\u200D':  // zero width joiner
        case U'\u2060':  // word joiner
        case U'\uFEFF':  // zero width no-break space (a byte-order mark inside the text)
            return "";
        default:
            *known = false;
            return "";
    }
}

namespace {

// The form of a character outside the ASCII range: its substitute, its CP437 byte, or "?".
// Appended to `out`; counts it when it is not taken over as itself.
void appendForm(std::string& out, char32_t cp, Counts& counts) {
    bool known = false;
    std::string_view sub = substitute(cp, &known);
    if (known) {
        out += sub;
        ++counts.substituted;
        return;
    }
    int c = cp437::fromUnicode(cp);
    if (c < 0) {
        out += '?';
        ++counts.substituted;
    } else {
        out += static_cast<char>(c);
    }
}

// The forms of the two-byte characters (U+0080-U+07FF: the umlauts, ß, §, the no-break space
// ...), worked out once, so that the bulk of German text is converted by a look-up.
class TwoByteForms {
  public:
    struct Form {
        char bytes[7];
        unsigned char length;  // Unfit: a substitute longer than the bytes, converted the long way
        bool substituted;
    };
    static constexpr unsigned char Unfit = 0xFF;
    TwoByteForms() {
        for (char32_t cp = 0x80; cp < 0x800; ++cp) {
            std::string form;
            Counts counts;
            appendForm(form, cp, counts);
            Form& f = of_[cp];
            if (form.size() > sizeof f.bytes) {
                f.length = Unfit;
                continue;
            }
            f.length = static_cast<unsigned char>(form.size());
            std::copy(form.begin(), form.end(), f.bytes);
            f.substituted = counts.substituted != 0;
        }
    }
    // The form of the character whose two bytes are `lead` (0xC2-0xDF) and `next`.
    const Form& of(unsigned char lead, unsigned char next) const {
        return of_[((lead & 0x1Fu) << 6) | (next & 0x3Fu)];
    }

  private:
    Form of_[0x800] = {};
};

const TwoByteForms& twoByteForms() {
    static const TwoByteForms forms;
    return forms;
}

// Where the run of ASCII bytes that starts at `at` ends: eight bytes at a time, the first byte of
// 0x80 and above in a word found from its high bits.
size_t asciiRunEnd(std::string_view text, size_t at) {
    for (; text.size() - at >= 8; at += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + at, 8);
        if (uint64_t high = w & 0x8080808080808080ull) {
            if constexpr (std::endian::native == std::endian::little)
                return at + static_cast<size_t>(std::countr_zero(high)) / 8;
            else
                return at + static_cast<size_t>(std::countl_zero(high)) / 8;
        }
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(3);
    return text;
}

// Converts `text` (its byte-order mark taken off) into `out` until `out` holds `most` bytes or
// more (the last character may pass it) or the text ends; `at` tells where it stopped.
Counts convert(std::string& out, std::string_view text, size_t most, size_t& at) {
    out.clear();
    out.reserve(std::min(text.size(), most));
    Counts counts;
    const TwoByteForms& forms = twoByteForms();
    at = 0;
    while (at < text.size() && out.size() < most) {
        // A run of ASCII is taken as it stands.
        const size_t run = at;
        at = asciiRunEnd(text, at);
        if (at > run) {
            size_t take = std::min(at - run, most - out.size());
            out.append(text.data() + run, take);
            at = run + take;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xC2 && lead <= 0xDF && text.size() - at >= 2 &&
            (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80) {
            const TwoByteForms::Form& f = forms.of(lead, static_cast<unsigned char>(text[at + 1]));
            if (f.length != TwoByteForms::Unfit) {
                if (f.length == 1)
                    out += f.bytes[0];  // the common case: an umlaut, ß, §
                else
                    out.append(f.bytes, f.length);
                counts.substituted += f.substituted;
                at += 2;
                continue;
            }
        }
        char32_t cp;
        size_t n = sequenceAt(text, at, cp);
        if (n == 0) {
            out += '?';
            ++counts.substituted;
            ++counts.malformed;
            ++at;
            continue;
        }
        at += n;
        appendForm(out, cp, counts);
    }
    return counts;
}

}  // namespace

bool appendCp437(std::string& out, char32_t c) {
    Counts counts;
    appendForm(out, c, counts);
    return counts.substituted != 0;
}

void cutTo(Converted& out, std::string_view rest, size_t most) {
    auto blanks = [](std::string_view s) { return s.find_first_not_of(' ') == s.npos; };
    if (out.text.size() > most) {
        out.cut = !blanks(std::string_view(out.text).substr(most));
        out.text.resize(most);
    }
    out.cut = out.cut || !blanks(rest);
}

Counts toCp437Into(std::string& out, std::string_view text, size_t most) {
    size_t at = 0;
    Counts counts = convert(out, withoutByteOrderMark(text), most, at);
    if (out.size() > most) out.resize(most);
    return counts;
}

Converted toCp437(std::string_view text, size_t most) {
    Converted out;
    text = withoutByteOrderMark(text);
    size_t at = 0;
    out.substituted = convert(out.text, text, most, at).substituted;
    cutTo(out, text.substr(at), most);
    return out;
}

}  // namespace utf8
