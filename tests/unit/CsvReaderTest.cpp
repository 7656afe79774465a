// The CSV reader of judex-import: RFC 4180 quoting, the three separators, the line ends, the line
// each row starts on, and the rows it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/judex-import/CsvReader.h"

namespace {

struct Row {
    int64_t line;
    std::vector<std::string> fields;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(std::string_view text, char separator) {
    CsvReader in(text, separator);
    std::vector<Row> rows;
    std::vector<std::string> fields;
    while (in.next(fields)) rows.push_back({in.rowLine(), fields});
    return rows;
}

}  // namespace

TEST(CsvReader, Rows) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
        std::vector<Row> rows;
    } cases[] = {
        {"CR LF, quoted and plain fields",
         "a,\"b\"\r\n\"c,d\",e\r\n",
         ',',
         {{1, {"a", "b"}}, {2, {"c,d", "e"}}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", ',', {{1, {"say \"hi\"", "\""}}}},
        // A line break inside quotes stays in the field; the next row starts lines later.
        {"line breaks inside quotes",
         "\"one\r\ntwo\nthree\rfour\",x\r\nnext\r\n",
         ',',
         {{1, {"one\r\ntwo\nthree\rfour", "x"}}, {5, {"next"}}}},
        {"LF and a lone CR end rows", "a\nb\rc", ',', {{1, {"a"}}, {2, {"b"}}, {3, {"c"}}}},
        {"empty fields, a separator at the end",
         ",,\r\na;b,\r\n",
         ',',
         {{1, {"", "", ""}}, {2, {"a;b", ""}}}},
        {"an empty line is a row of one empty field",
         "a\r\n\r\nb\r\n",
         ',',
         {{1, {"a"}}, {2, {""}}, {3, {"b"}}}},
        {"semicolons", "a;\"b;c\";d,e\r\n", ';', {{1, {"a", "b;c", "d,e"}}}},
        {"tabs", "a\t\"b\tc\"\t\r\n", '\t', {{1, {"a", "b\tc", ""}}}},
        // A quote inside a field without quotes is taken as it stands.
        {"quote inside a plain field", "5\" Diskette,x\r\n", ',', {{1, {"5\" Diskette", "x"}}}},
        {"an empty quoted field at the end", "a,\"\"", ',', {{1, {"a", ""}}}},
        {"bytes passed on as they are",
         "K\xc3\xb6ln,\xff\r\n",
         ',',
         {{1, {"K\xc3\xb6ln", "\xff"}}}},
        {"nothing", "", ',', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsOf(c.text, c.separator), c.rows);
    }
}

TEST(CsvReader, SeparatorOfTheHeader) {
    struct Case {
        const char* header;
        char separator;
    } cases[] = {
        {"Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n", ','},
        {"Rubrik;Nr;Aktenzeichen;Gericht;Stichwort;Text\r\n", ';'},
        {"Rubrik\tNr\tAktenzeichen\tGericht\tStichwort\tText\n", '\t'},
        // Separators inside quotes and on later lines do not count.
        {"\"a;b;c;d\",x,y\r\n1;2;3;4;5;6;7\r\n", ','},
        {"Rubrik", ','},
        {"", ','},
    };
    for (const Case& c : cases) EXPECT_EQ(csvSeparator(c.header), c.separator) << c.header;
}

TEST(CsvReader, RefusedRowsNameTheLineTheyStartOn) {
    struct Case {
        const char* name;
        std::string text;
        int64_t line;
        const char* what;
    } cases[] = {
        {"quote never closed", "a,b\r\n\"c\r\nd\r\ne,f\r\n", 2, "Anführungszeichen ohne Ende"},
        {"text after the closing quote", "a\r\nb,\"c\"d,e\r\n", 2, "kein Trennzeichen"},
        {"quote closed, then a blank", "\"a\" ,b\r\n", 1, "kein Trennzeichen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            rowsOf(c.text, ',');
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}
