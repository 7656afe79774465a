#include "platform/Utf8Text.h"

#include <algorithm>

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

bool appendCp437(std::string& out, char32_t c) {
    bool known = false;
    std::string_view sub = substitute(c, &known);
    if (known) {
        out += sub;
        return true;
    }
    int code = cp437::fromUnicode(c);
    out += code < 0 ? '?' : static_cast<char>(code);
    return code < 0;
}

void cutTo(Converted& out, std::string_view rest, size_t most) {
    auto blanks = [](std::string_view s) { return s.find_first_not_of(' ') == s.npos; };
    if (out.text.size() > most) {
        out.cut = !blanks(std::string_view(out.text).substr(most));
        out.text.resize(most);
    }
    out.cut = out.cut || !blanks(rest);
}

Converted toCp437(std::string_view text, size_t most) {
    Converted out;
    out.text.reserve(std::min(text.size(), most));
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(3);
    char32_t cp;
    size_t at = 0;
    while (at < text.size() && out.text.size() < most) {
        size_t n = sequenceAt(text, at, cp);
        if (n == 0) {
            out.text += '?';
            ++out.substituted;
            ++at;
            continue;
        }
        at += n;
        if (appendCp437(out.text, cp)) ++out.substituted;
    }
    cutTo(out, text.substr(at), most);
    return out;
}

}  // namespace utf8
