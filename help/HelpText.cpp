#include "help/HelpText.h"

#include "platform/DosError.h"

namespace {
// The file is read in chunks of this many bytes: one read per chunk, whatever its lines.
constexpr int kChunk = 4096;
constexpr int kEndOfFile = 26;
}  // namespace

HelpText::HelpText(const std::string& path) {
    file_.openReadOnly(path, kChunk);
    size_ = file_.sizeBytes();
    // Far larger than any help text: broken, and not read through to find that out.
    if (size_ > read_limit::HelpText)
        throw DosError(dos_error::ReadPastEnd, "help text larger than its limit");
}

int HelpText::nextByte() {
    if (ended_ || offset_ >= size_) return -1;
    int64_t n = offset_ / kChunk + 1;
    if (n != chunkNo_) {
        chunk_ = file_.read(n);
        chunkNo_ = n;
    }
    int c = static_cast<unsigned char>(chunk_[offset_ % kChunk]);
    if (c == kEndOfFile) {
        ended_ = true;
        return -1;
    }
    ++offset_;
    return c;
}

std::string HelpText::nextLine() {
    std::string line;
    bool any = false;
    bool pendingCr = false;  // a CR that ends the line if a LF follows it
    auto keep = [&line](char c) {
        if (line.size() < help_text::MaxLine) line += c;
    };
    for (;;) {
        int c = nextByte();
        if (c < 0) break;
        any = true;
        if (c == '\n') return line;
        if (pendingCr) keep('\r');
        pendingCr = c == '\r';
        if (!pendingCr) keep(static_cast<char>(c));
    }
    if (!any) throw DosError(dos_error::ReadPastEnd, "help text ends without its end marker");
    return line;  // the last line without line end (a CR LF cut short after its CR included)
}
