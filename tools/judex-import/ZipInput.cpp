/*
 * Reads ZIP archives through libzip, either from bytes in memory or from an open RecordFile, and
 * turns libzip's error codes into ZipError with a German text. Both constructors make a libzip
 * source and hand it to open, which sets archive_ and the entry count. For a file the source is
 * FileSource, whose callback libzip calls for each piece it needs, so it has to live as long as
 * the archive. read goes through entry first, which refuses encrypted entries, and then inflates
 * under the limits.
 */
#include "tools/judex-import/ZipInput.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>

#include "platform/Dos.h"

namespace {

// What a libzip error means to the user, in German.
std::string zipFault(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return "kein vollständiges ZIP-Archiv (das Verzeichnis am Ende fehlt)";
        case ZIP_ER_MULTIDISK:
            return "ein auf mehrere Dateien verteiltes ZIP-Archiv";
        case ZIP_ER_CRC:
            return "ZIP-Archiv beschädigt (Prüfsumme falsch)";
        case ZIP_ER_COMPNOTSUPP:
            return "ZIP-Archiv mit einer unbekannten Kompression";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return "ZIP-Archiv verschlüsselt";
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_EOF:
            return "ZIP-Archiv unvollständig oder nicht lesbar";
        case ZIP_ER_MEMORY:
            return "zu wenig Arbeitsspeicher für das ZIP-Archiv";
        default:
            return "ZIP-Archiv beschädigt";
    }
}

// Frees a source that libzip has not taken over.
struct SourceGuard {
    // Null once the archive owns the source; freeing it here as well would be a double free.
    zip_source_t* source;
    ~SourceGuard() {
        if (source) zip_source_free(source);
    }
};

}  // namespace

bool looksLikeZip(std::string_view head) {
    // The length 4 is given explicitly to compare exactly the signature bytes. A head shorter than
    // four bytes gives a shorter substr and so compares unequal.
    return head.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
           head.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

// The file as libzip reads it: in pieces at the offsets it asks for, through the Dos.
struct ZipArchive::FileSource {
    const RecordFile* file = nullptr;
    // offset is the read position that open resets, read advances and seek sets; size is taken
    // once, when the archive is constructed.
    uint64_t size = 0, offset = 0;
    zip_error_t error;

    FileSource() { zip_error_init(&error); }
    ~FileSource() { zip_error_fini(&error); }

    // libzip's callback for one source command; state is the FileSource given to
    // zip_source_function_create. A return of -1 makes libzip fetch the cause with
    // ZIP_SOURCE_ERROR, so error is set before each such return.
    static zip_int64_t call(void* state, void* data, zip_uint64_t length,
                            zip_source_cmd_t command) {
        auto* self = static_cast<FileSource*>(state);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                self->offset = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                // Zero bytes tell libzip that the file has ended. The check also keeps the
                // subtraction below from wrapping when a seek has gone to the end.
                if (self->offset >= self->size) return 0;
                size_t n =
                    static_cast<size_t>(std::min<uint64_t>(length, self->size - self->offset));
                try {
                    n = self->file->readAt(static_cast<int64_t>(self->offset),
                                           static_cast<char*>(data), n);
                } catch (...) {
                    // Nothing may pass through libzip: a failed read is an archive not read.
                    zip_error_set(&self->error, ZIP_ER_READ, 0);
                    return -1;
                }
                // Advances by what readAt returned, which may be less than was asked for.
                self->offset += n;
                return static_cast<zip_int64_t>(n);
            }
            case ZIP_SOURCE_CLOSE:
            // Nothing is released here: file_ owns this object, and the RecordFile belongs to the
            // caller.
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self->error);
                if (!st) return -1;
                zip_stat_init(st);
                st->size = self->size;
                st->valid |= ZIP_STAT_SIZE;
                return sizeof(*st);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error, data, length);
            case ZIP_SOURCE_SEEK: {
                zip_int64_t at = zip_source_seek_compute_offset(self->offset, self->size, data,
                                                                length, &self->error);
                if (at < 0) return -1;
                self->offset = static_cast<uint64_t>(at);
                return 0;
            }
            case ZIP_SOURCE_TELL:
                return static_cast<zip_int64_t>(self->offset);
            // The set of commands for reading with seeks, without any for writing; it suits the
            // ZIP_RDONLY that open asks for.
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_SEEKABLE;
            default:
                zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }
};

ZipArchive::ZipArchive(std::string_view bytes, ZipLimits limits) : limits_(limits) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // The code is copied out before zip_error_fini ends the life of the error; open and the other
    // constructor do the same.
    int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!source) throw ZipError(zipFault(code));
    open(source);
}

ZipArchive::ZipArchive(const RecordFile& file, ZipLimits limits)
    : limits_(limits), file_(std::make_unique<FileSource>()) {
    // File and size are set before open runs, since libzip asks for the size and reads the
    // directory at the end of the file while opening.
    file_->file = &file;
    file_->size = static_cast<uint64_t>(file.sizeBytes());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&FileSource::call, file_.get(), &error);
    int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!source) throw ZipError(zipFault(code));
    open(source);
}

// libzip takes the source over only when the opening succeeds. On failure the guard frees it
// during the unwinding, while file_ still exists for the callback; the destructor would not run
// for a constructor that throws.
void ZipArchive::open(zip_source_t* source) {
    SourceGuard guard{source};
    zip_error_t error;
    zip_error_init(&error);
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!archive_) throw ZipError(zipFault(code));
    guard.source = nullptr;  // the archive has it now
    zip_int64_t n = zip_get_num_entries(archive_, 0);
    entries_ = n > 0 ? static_cast<size_t>(n) : 0;
}

ZipArchive::~ZipArchive() {
    // Closes without writing anything back. This body runs before the members are destroyed, so
    // FileSource is still there when libzip closes its source.
    if (archive_) zip_discard(archive_);
}

ZipArchive::Entry ZipArchive::entry(size_t index) const {
    zip_stat_t st;
    if (zip_stat_index(archive_, index, 0, &st) != 0)
        throw ZipError(zipFault(zip_error_code_zip(zip_get_error(archive_))));
    Entry e;
    // libzip marks in valid which fields it could fill; a field without its bit is not read and
    // stays empty or 0.
    if (st.valid & ZIP_STAT_NAME) e.name = st.name;
    e.size = st.valid & ZIP_STAT_SIZE ? st.size : 0;
    e.packed = st.valid & ZIP_STAT_COMP_SIZE ? st.comp_size : 0;
    e.directory = !e.name.empty() && e.name.back() == '/';
    // Thrown here, so an encrypted entry is refused when its data is merely listed, not just when
    // it is read.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw ZipError(zipFault(ZIP_ER_ENCRNOTSUPP));
    return e;
}

std::string ZipArchive::read(size_t index) const {
    const Entry e = entry(index);
    // More than the limits allow, by what the archive claims or by what inflating gives.
    auto tooLarge = [&](uint64_t bytes) {
        if (bytes > limits_.mostBytes)
            return "würde auf mehr als " + std::to_string(limits_.mostBytes >> 20) +
                   " MB entpackt: als beschädigt abgelehnt";
        // With the ratio 100 an entry of 1000 packed bytes may give up to 100000. The division
        // comes first so that the product cannot overflow; a packed size too large for it is left
        // to the check of mostBytes. A packed size of 0 allows no bytes at all.
        if (e.packed <= UINT64_MAX / limits_.mostRatio && bytes > limits_.mostRatio * e.packed)
            return "würde auf mehr als das " + std::to_string(limits_.mostRatio) +
                   "fache seiner gepackten Größe entpackt: als beschädigt abgelehnt";
        return std::string();
    };
    // Checked before the reserve below, so that a false size in the archive cannot ask for a huge
    // block of memory.
    if (std::string why = tooLarge(e.size); !why.empty()) throw ZipError(why);
    zip_file_t* f = zip_fopen_index(archive_, index, 0);
    if (!f) throw ZipError(zipFault(zip_error_code_zip(zip_get_error(archive_))));
    struct Closer {
        zip_file_t* f;
        ~Closer() { zip_fclose(f); }
    } closer{f};
    std::string bytes;
    bytes.reserve(static_cast<size_t>(e.size));
    char chunk[1 << 16];
    for (;;) {
        zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
        if (n < 0) throw ZipError(zipFault(zip_error_code_zip(zip_file_get_error(f))));
        // Reading on until 0 matters: libzip compares the CRC when it reaches the end of the entry
        // and reports a mismatch as a failed read.
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
        // Checked after each chunk, so at most 64 KB beyond the limit are held when an entry
        // inflates to more than it claimed.
        if (std::string why = tooLarge(bytes.size()); !why.empty()) throw ZipError(why);
    }
    return bytes;
}
