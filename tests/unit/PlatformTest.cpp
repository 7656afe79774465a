// The platform layer: code page 437, the cell read-back, PCX pictures, record files and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "platform/Pcx.h"
#include "platform/Screen.h"
#include "platform/ToolErrorText.h"
#include "tests/support/Play.h"

namespace {

// A PCX header (version 5, run-length coded) for a picture of width x height pixels.
std::string pcxHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine) {
    std::string h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<char>(bitsPerPixel);
    h[8] = static_cast<char>(width - 1);
    h[10] = static_cast<char>(height - 1);
    h[65] = static_cast<char>(planes);
    h[66] = static_cast<char>(bytesPerLine);
    return h;
}

}  // namespace

TEST(Cp437, EveryCodeRoundTripsThroughUtf8) {
    for (int c = 1; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(one)), one) << c;
    }
    EXPECT_EQ("äöüßÄÖÜ§"_cp, std::string("\x84\x94\x81\xE1\x8E\x99\x9A\x15"));
    EXPECT_EQ(cp437::fromUtf8("€"), "?");  // no CP437 form
}

TEST(Screen, EveryCodeReadsBackAsItselfOnAnyGround) {
    Screen s;
    struct Colours {
        int fg, bg;
    } colours[] = {{14, 0}, {15, 0}, {0, 7}, {1, 7}, {15, 2}};
    for (const Colours& c : colours) {
        for (int code = 1; code < 256; ++code) {
            s.drawGlyph(8, 14, static_cast<unsigned char>(code), c.fg, c.bg);
            unsigned char expect = code == 32 || code == 255 ? 0 : static_cast<unsigned char>(code);
            // On a coloured ground only text is read back (status lines): a symbol and its
            // inverse look the same there (grey bullet on black = black on grey inverse bullet).
            if (c.bg != 0 && (code <= 32 || code > 175 || code == 127)) continue;
            EXPECT_EQ(s.readCell(2, 2), expect)
                << "code " << code << " fg " << c.fg << " bg " << c.bg;
        }
    }
    s.fillRect(0, 0, 639, 349, 0);
    EXPECT_EQ(s.readCell(1, 1), 0);
}

TEST(Pcx, SixteenColourPictureRoundTrips) {
    std::array<Rgb, 256> palette{};
    palette[3] = {1, 2, 3};
    std::vector<uint8_t> pixels(37 * 5);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 16);
    auto img = decodePcx(encodePcx16(37, 5, pixels, palette));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 37);
    EXPECT_EQ(img->height, 5);
    EXPECT_EQ(img->pixels, pixels);
    EXPECT_EQ(img->palette[3].b, 3);
}

TEST(Pcx, TwoHundredFiftySixColourPictureCarriesItsPalette) {
    // 2 x 1 pixels, indices 200 and 17, run-length coded, then the 769-byte palette block.
    std::string b = pcxHeader(8, 1, 2, 1, 2);
    b += std::string("\xC1\xC8\x11", 3);
    b += '\x0C';
    std::string pal(768, '\0');
    pal[200 * 3] = '\x7F';
    b += pal;
    auto img = decodePcx(b);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels, (std::vector<uint8_t>{200, 17}));
    ASSERT_EQ(img->palette.size(), 256u);
    EXPECT_EQ(img->palette[200].r, 0x7F);
}

TEST(Pcx, BrokenFilesAreRefused) {
    std::array<Rgb, 256> palette{};
    std::string good = encodePcx16(16, 16, std::vector<uint8_t>(256, 5), palette);
    EXPECT_FALSE(decodePcx("not a picture"));
    EXPECT_FALSE(decodePcx(good.substr(0, 130)));  // truncated data
    std::string huge = good;
    huge[8] = huge[9] = '\xFF';  // 65536 pixels wide
    EXPECT_FALSE(decodePcx(huge));
}

TEST(RecordFile, ReadsPastTheEndAsZerosAndPadsWrites) {
    DataDir d;
    RecordFile f;
    f.open((d.path() / "x.jxd").string(), 60);
    EXPECT_EQ(f.wholeRecords(), 0);
    f.write(2, "AZ");
    EXPECT_EQ(f.sizeBytes(), 120);
    EXPECT_EQ(f.read(2), "AZ" + std::string(58, ' '));
    EXPECT_EQ(f.read(1), std::string(60, '\0'));  // the hole
    EXPECT_EQ(f.read(5), std::string(60, '\0'));  // beyond the end
    f.write(1, std::string(70, 'y'));             // cut to the record length
    EXPECT_EQ(f.sizeBytes(), 120);
}

// A failed file operation carries the system's cause and its path; the tools' line names the
// cause in German, never by the system's number, and the file that failed, or the directory the
// user named where that is not there.
TEST(ToolErrorText, TheToolsNameTheCauseOfAFailure) {
    DataDir d;
    d.write("datei", "x");
    const std::string dir = d.path().string() + "/";
    struct Case {
        const char* name;
        std::string path;  // read with Dos::readFile
        FaultOp op;        // the operation that fails
        int err;           // injected (0: none)
        int number;
        std::string line;  // the tool's line for the subject "SUBJECT"
    } cases[] = {
        {"a file that is not there", dir + "nicht-da.csv", FaultOp::Open, 0, 53,
         dir + "nicht-da.csv: nicht gefunden (Fehler 53)"},
        {"a directory that is not there", dir + "Nichtda/x.csv", FaultOp::Open, 0, 76,
         "SUBJECT: das Verzeichnis gibt es nicht (Fehler 76)"},
        {"a file where a directory is", dir + "datei/x.csv", FaultOp::Open, 0, 76,
         "SUBJECT: ist kein Verzeichnis (Fehler 76)"},
        {"no right to read", dir + "datei", FaultOp::Read, EACCES, 70,
         dir + "datei: keine Berechtigung (Fehler 70)"},
        {"a read error", dir + "datei", FaultOp::Read, EIO, 57,
         dir + "datei: Ein-/Ausgabefehler des Datenträgers (Fehler 57)"},
        {"a DOS error without a cause of the system's", dir + "datei", FaultOp::Read, -62, 62,
         "SUBJECT: die Datei wurde beim Lesen kürzer (von einem anderen Programm gekürzt?) "
         "(Fehler 62)"},
    };
    Dos dos;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.err != 0) Faults::instance().add({c.op, c.err, 1, false, ""});
        try {
            dos.readFile(dos.fromOsPath(c.path));
            ADD_FAILURE() << "no error";
        } catch (const DosError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(dos_error::toolErrorLine(e, "SUBJECT", dos_error::ToolUse::Reading), c.line);
        }
        Faults::instance().clear();
    }
    // By the errno alone (a tool's own output), and the general text where nothing is known.
    EXPECT_STREQ(dos_error::systemErrorText(ENOSPC, dos_error::ToolUse::Writing),
                 "die Platte ist voll");
    EXPECT_STREQ(dos_error::systemErrorText(EPIPE, dos_error::ToolUse::Writing),
                 "das Programm, das die Ausgabe liest, ist beendet");
    EXPECT_STREQ(dos_error::toolErrorText(dos_error::DeviceIo, dos_error::ToolUse::Writing),
                 "Lese- oder Schreibfehler");
}

TEST(Dos, ErrnoBecomesTheDosNumber) {
    struct Case {
        int err;
        bool pathMissing;
        int number;
    } cases[] = {{ENOENT, false, 53},       {ENOENT, true, 76},  {EACCES, false, 70},
                 {EROFS, false, 70},        {ENOSPC, false, 61}, {EIO, false, 57},
                 {ENAMETOOLONG, false, 64}, {ENOMEM, false, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(dosErrorFromErrno(c.err, c.pathMissing), c.number) << c.err;

    DataDir d;
    Dos dos;
    EXPECT_EQ(dos.testReadable((d.path() / "none").string()), 53);
    EXPECT_EQ(dos.testReadable((d.path() / "no" / "none").string()), 76);
    EXPECT_EQ(dos.testCreatable((d.path() / "new").string()), 0);
    EXPECT_FALSE(std::filesystem::exists(d.path() / "new"));
}

TEST(Dos, InjectedFaultsFailTheChosenOperation) {
    DataDir d;
    Dos dos;
    std::string path = (d.path() / "t.dat").string();
    Faults::instance().clear();
    Faults::instance().add({FaultOp::Write, ENOSPC, 2, false, "t.dat"});
    RecordFile f;
    f.open(path, 10);
    f.write(1, "first");
    try {
        f.write(2, "second");
        FAIL() << "the second write must fail";
    } catch (const DosError& e) {
        EXPECT_EQ(e.number(), 61);
    }
    f.write(2, "third");  // the fault fired once
    Faults::instance().clear();
    // A replaced file stays as it was when the new content cannot be written.
    dos.writeFileReplacing(path, "old");
    Faults::instance().add({FaultOp::Write, ENOSPC, 1, false, ""});
    EXPECT_THROW(dos.writeFileReplacing(path, "new"), DosError);
    Faults::instance().clear();
    EXPECT_EQ(dos.readFile(path), "old");
}

TEST(Pcx, MutatedFilesDecodeSafelyOrAreRefused) {
    // Seeds: a 16-colour and a 256-colour picture; each mutation flips, overwrites, cuts or
    // grows a few bytes. Under the sanitizers this catches any read or write out of bounds.
    std::array<Rgb, 256> palette{};
    std::vector<uint8_t> pixels(21 * 7);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 16);
    std::string vga = pcxHeader(8, 1, 3, 2, 4);
    vga += std::string("\xC4\xC8\x01\x02\x03\x04", 6) + '\x0C' + std::string(768, '\x20');
    const std::string seeds[] = {encodePcx16(21, 7, pixels, palette), vga};
    std::mt19937 rng(1234);
    for (const std::string& seed : seeds) {
        ASSERT_TRUE(decodePcx(seed));
        for (int round = 0; round < 400; ++round) {
            std::string b = seed;
            int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                size_t at = rng() % b.size();
                switch (rng() % 4) {
                    case 0:
                        b[at] = static_cast<char>(b[at] ^ (1 << (rng() % 8)));
                        break;
                    case 1:
                        b[at] = static_cast<char>(rng());
                        break;
                    case 2:
                        b.resize(std::max<size_t>(at, 1));
                        break;
                    default:
                        b.insert(at, std::string(1 + rng() % 8, static_cast<char>(rng())));
                        break;
                }
            }
            auto img = decodePcx(b);
            if (!img) continue;
            ASSERT_GT(img->width, 0);
            ASSERT_GT(img->height, 0);
            EXPECT_EQ(img->pixels.size(), static_cast<size_t>(img->width) * img->height);
            EXPECT_TRUE(img->palette.size() == 16 || img->palette.size() == 256);
            if (img->palette.size() == 16) {
                for (uint8_t p : img->pixels) ASSERT_LT(p, 16);
            }
        }
    }
}

TEST(Dos, WorkingDirectoryWithoutACp437NameStillOpensItsFiles) {
    // "ł" and "€" have no CP437 form; a byte that is no UTF-8 neither. The shown name carries
    // replacement characters, and paths under it still reach the real directory.
    for (const char* name : {"łódź", "x€", "la\xE9"}) {
        DataDir d;
        std::filesystem::path real = d.path() / name;
        std::filesystem::create_directory(real);
        std::ofstream(real / "old.dat") << "old";
        struct Inside {  // back to the old working directory however the block ends
            std::filesystem::path old = std::filesystem::current_path();
            explicit Inside(const std::filesystem::path& p) { std::filesystem::current_path(p); }
            ~Inside() { std::filesystem::current_path(old); }
        };
        {
            Inside inside(real);
            Dos dos;
            std::string shown = dos.workingDirectory();
            EXPECT_NE(shown.find('\xFE'), std::string::npos) << name;
            EXPECT_EQ(dos.testReadable(shown + "old.dat"), 0) << name;
            EXPECT_EQ(dos.readFile(shown + "old.dat"), "old") << name;
            dos.writeFileReplacing(shown + "new.dat", "new");
            RecordFile f;
            f.open(shown + "rec.jxd", 4);
            f.write(1, "abcd");
        }
        EXPECT_TRUE(std::filesystem::exists(real / "new.dat")) << name;
        EXPECT_EQ(std::filesystem::file_size(real / "rec.jxd"), 4u) << name;
    }
}

TEST(Pcx, PicturesWithoutPaletteInformationGetTheStandardColours) {
    // Version 3 files carry no palette (the header's is garbage), and a monochrome picture is
    // black and white: loading "its palette" must not paint the program's colours black.
    std::array<Rgb, 256> zero{};
    std::string v3 = encodePcx16(8, 1, std::vector<uint8_t>(8, 14), zero);
    v3[1] = 3;
    std::string mono = pcxHeader(1, 1, 8, 1, 2);
    mono += std::string("\xA0\x00", 2);  // 1 0 1 0 0 0 0 0
    Screen standard;
    for (const std::string& b : {v3, mono}) {
        auto img = decodePcx(b);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->palette.size(), 16u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(img->palette[i].r, standard.palette()[i].r) << i;
            EXPECT_EQ(img->palette[i].b, standard.palette()[i].b) << i;
        }
    }
    EXPECT_EQ(decodePcx(v3)->pixels, std::vector<uint8_t>(8, 14));
    EXPECT_EQ(decodePcx(mono)->pixels, (std::vector<uint8_t>{15, 0, 15, 0, 0, 0, 0, 0}));
}
