// Saving a new record: the form read back cell by cell, the Rubrik picker, the append in step
// to all four files, the counts of the main screen, and a save that fails part-way.
#include <gtest/gtest.h>

#include "form/RubrikPicker.h"
#include "tests/support/Buttons.h"
#include "tests/support/EntryScript.h"

namespace {

const std::string kTypeRecord =
    "type AZ 1/95\nkey Tab\ntype LG Köln\nkey Tab\ntype Miete\nkey Tab\n"
    "type Zeile eins\nkey Enter\ntype zwei\nkey Alt+U\n";

std::string typedText() {
    return formBytes("Zeile eins", 78) + formBytes("zwei", 78) + std::string(13 * 78, '\0');
}

const DataDir::Record kOld1{"AZ 7/90", "AG Bonn", "Kauf", "alter Text"};
const DataDir::Record kOld2{"AZ 8/91", "OLG Hamm", "Miete", "noch einer"};

std::string stem(int rubrik) {
    return std::string("JXKA") + static_cast<char>('A' + rubrik - 1);
}

}  // namespace

TEST(SaveRecord, IntoAnEmptyRubrikCreatesItsFiles) {
    DataDir d;
    auto r = play(d, toNewData() + kTypeRecord + "key Enter\ncells empty\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.file("JXKAAA.jxd"), formBytes("AZ 1/95", 60));
    EXPECT_EQ(r.file("JXKAAG.jxd"), formBytes("LG Köln", 60));
    EXPECT_EQ(r.file("JXKAAS.jxd"), formBytes("Miete", 60));
    EXPECT_EQ(r.file("JXKAAT.jxd"), typedText());
    // The progress lines of the status area, in order.
    size_t at = 0;
    for (const char* line : {"print 23 20 0 \"Lese Daten\"", "print 23 31 0 \"...ok\"",
                             "print 24 20 0 \"Ihre Dateiauswahl\"", "print 24 38 0 \"...ok\"",
                             "print 25 20 0 \"Daten werden gespeichert\""}) {
        at = r.trace.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    // The empty form is back for the next record; the main screen counts the new one.
    EXPECT_EQ(fieldRow(r, "empty", 4), std::string(60, ' '));
    EXPECT_EQ(textRow(r, "empty", 7), std::string(78, ' '));
    EXPECT_EQ(lastCaption(r.trace, 14), " 1");
    EXPECT_NE(r.trace.find("caption 28 \"Gesamtdatensätze: 1\""), std::string::npos);
}

TEST(SaveRecord, IntoARubrikWithRecordsAppendsAtCountPlusOne) {
    DataDir d;
    d.addRecords(3, {kOld1, kOld2});
    std::string before[4];
    const char letters[] = {'A', 'G', 'S', 'T'};
    for (int i = 0; i < 4; ++i) before[i] = d.read(stem(3) + letters[i] + ".jxd");
    auto r = play(d, toNewData() + kTypeRecord + "key Down\nkey Down\nkey Enter\nkey Esc\n");
    EXPECT_EQ(r.file("JXKACA.jxd"), before[0] + formBytes("AZ 1/95", 60));
    EXPECT_EQ(r.file("JXKACG.jxd"), before[1] + formBytes("LG Köln", 60));
    EXPECT_EQ(r.file("JXKACS.jxd"), before[2] + formBytes("Miete", 60));
    EXPECT_EQ(r.file("JXKACT.jxd"), before[3] + typedText());
    EXPECT_EQ(lastCaption(r.trace, 15), " 3");
}

TEST(SaveRecord, RubrikPickerChoices) {
    struct Case {
        const char* name;
        std::string pick;
        int rubrik;  // 0: nothing saved
    } cases[] = {
        {"up from the first wraps to the last", "key Up\nkey Enter\n", 10},
        {"down from the last wraps to the first", "key Up\nkey Down\nkey Enter\n", 1},
        {"a click on a Rubrik", clickAt(rubrikPickerPlace(5)), 5},
        {"a click beside the picker is ignored", "click 300 200\nkey Enter\n", 1},
        {"Esc is ABBRUCH", "key Esc\n", 0},
        {"a click on ABBRUCH", clickAt(rubrikPickerPlace(rubrik_picker::Abbruch)), 0},
        {"other keys are ignored", "key x\nkey Left\nkey Esc\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        auto r = play(d, toNewData() + kTypeRecord + c.pick + "cells after\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        for (int rubrik = 1; rubrik <= 10; ++rubrik) {
            bool saved = rubrik == c.rubrik;
            EXPECT_EQ(r.exists(stem(rubrik) + "A.jxd"), saved) << rubrik;
            EXPECT_EQ(r.exists(stem(rubrik) + "T.jxd"), saved) << rubrik;
        }
        if (c.rubrik) {
            EXPECT_EQ(r.file(stem(c.rubrik) + "A.jxd"), formBytes("AZ 1/95", 60));
        }
        // Saved or not, the next record starts on an empty form.
        EXPECT_EQ(fieldRow(r, "after", 4), std::string(60, ' '));
        EXPECT_EQ(textRow(r, "after", 8), std::string(78, ' '));
    }
}

TEST(SaveRecord, DiskFullLeavesAllFourFilesAsTheyWere) {
    // The write of the A, G, S or T record fails: the files that grew are cut back.
    for (int failingWrite : {1, 2, 3, 4}) {
        SCOPED_TRACE(failingWrite);
        DataDir d;
        d.addRecords(1, {kOld1});
        std::string before[4];
        const char letters[] = {'A', 'G', 'S', 'T'};
        for (int i = 0; i < 4; ++i) before[i] = d.read(stem(1) + letters[i] + ".jxd");
        auto r =
            play(d, toNewData() + kTypeRecord + "fault write ENOSPC " +
                        std::to_string(failingWrite) + " JXKAA\nkey Enter\nkey Enter\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.file(stem(1) + letters[i] + ".jxd"), before[i]) << letters[i];
        EXPECT_NE(r.trace.find("text 110 210 1 \" !!! FEHLER !!! Nr.: 61\""), std::string::npos);
        EXPECT_NE(r.trace.find("text 130 210 1 \"Diskette/Festplatte voll\""), std::string::npos);
        // Back on the main screen, which still counts one record, and the program goes on.
        size_t box = r.trace.find("Diskette/Festplatte voll");
        EXPECT_NE(r.trace.find("button 11 340 240 520 260 14", box), std::string::npos);
        EXPECT_EQ(lastCaption(r.trace, 14), " 1");
        EXPECT_TRUE(r.exists("working.tmp"));
    }
}

// Typed on the keyboard, a character that code page 437 lacks is stored as the substitute the
// paste gives it.
TEST(SaveRecord, TypedCharactersWithoutCp437FormAreStoredAsTheirSubstitutes) {
    DataDir d;
    auto r = play(d, toNewData() +
                         "type 500 \u20ac \u2013 \u201enetto\u201c\nkey Tab\nkey Tab\nkey Tab\n"
                         "type \u00a7 574 BGB\nkey Alt+U\nkey Enter\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.file("JXKAAA.jxd"), formBytes("500 EUR - \"netto\"", 60));
    EXPECT_EQ(r.file("JXKAAT.jxd").substr(0, 78), formBytes("\u00a7 574 BGB", 78));
    EXPECT_EQ(r.trace.find("beep"), std::string::npos);
}

TEST(SaveRecord, AnUntouchedFormSavesBytesZero) {
    DataDir d;
    auto r = play(d, toNewData() + "key Alt+U\nkey Enter\n");
    EXPECT_EQ(r.file("JXKAAA.jxd"), std::string(60, '\0'));
    EXPECT_EQ(r.file("JXKAAG.jxd"), std::string(60, '\0'));
    EXPECT_EQ(r.file("JXKAAS.jxd"), std::string(60, '\0'));
    EXPECT_EQ(r.file("JXKAAT.jxd"), std::string(1170, '\0'));
}
