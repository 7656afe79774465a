#include "platform/TextFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/DosError.h"

std::string numText(double value) {
    std::string sign = value < 0 ? "-" : " ";
    double mag = std::fabs(value);
    char buf[64];
    if (mag == std::floor(mag) && mag < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", mag);
        return sign + buf;
    }
    // Single-precision figures: seven significant digits, no trailing zeros, no leading zero.
    std::snprintf(buf, sizeof buf, "%.7G", mag);
    std::string digits = buf;
    if (digits.find('E') == std::string::npos && digits.find('.') != std::string::npos) {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (!digits.empty() && digits.back() == '.') digits.pop_back();
    }
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
    return sign + digits;
}

std::string numText(int64_t value) {
    // Beyond 10^15 the digits are no longer shown whole, as for every other number.
    if (value <= -1000000000000000 || value >= 1000000000000000)
        return numText(static_cast<double>(value));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value < 0 ? -value : value));
    // Built by appending: GCC 12 takes a sum of the sign and the digits for an overlapping copy.
    std::string out(value < 0 ? "-" : " ");
    out += buf;
    return out;
}

bool ListReader::atEnd() const {
    size_t p = pos_;
    while (p < text_.size() &&
           (text_[p] == ' ' || text_[p] == '\r' || text_[p] == '\n' || text_[p] == '\t'))
        ++p;
    return p >= text_.size() || text_[p] == 0x1A;
}

std::string ListReader::text() {
    // Leading blanks of the item are skipped; an empty line is an empty item.
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] == 0x1A)
        throw DosError(dos_error::ReadPastEnd, "input past end of file");
    std::string item;
    auto endOfField = [&] {
        // Drop up to and including the separator (comma or line end).
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' &&
               text_[pos_] != '\n')
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
        } else if (pos_ < text_.size() && text_[pos_] == '\r') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        } else if (pos_ < text_.size() && text_[pos_] == '\n') {
            ++pos_;
        }
    };
    if (text_[pos_] == '"') {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\r' &&
               text_[pos_] != '\n')
            item += text_[pos_++];
        if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
        endOfField();
        return item;
    }
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
        item += text_[pos_++];
    endOfField();
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    return item;
}

double ListReader::number() {
    std::string item = text();
    if (item.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(item.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (end == item.c_str() || (end && *end != 0))
        throw DosError(dos_error::ReadPastEnd, "not a number: " + item);
    return v;
}
