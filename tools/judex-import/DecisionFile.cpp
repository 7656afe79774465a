/*
 * Turns the bytes of a court decision's XML into a Decision, and that into the fields of an import
 * record. readDecision sends each element it wants through paragraphsOf, which walks the nodes and
 * feeds a Paragraphs with text and with the ends of blocks; lineOf joins the result where one line
 * is wanted. Text stays UTF-8 until decisionRecord, which cuts and fits it in code page 437 and
 * converts it back. Input that is no decision leaves readDecision as a DecisionFault, before any
 * record is touched.
 */
#include "tools/judex-import/DecisionFile.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>

#include "platform/Cp437.h"
#include "store/Datensatz.h"
#include "tools/judex-import/RecordText.h"

namespace {

// How an element takes part in the text.
enum class Part { Inline, Block, ListNumber, Left };

// A namespace prefix is dropped first, so x:p is a block just as p is. Names are compared with
// their case, and an unknown one is Inline, which keeps its text.
Part partOf(std::string_view name) {
    if (size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    static constexpr std::string_view kBlocks[] = {
        "p",          "div",    "br",      "dl",      "dd",      "li",     "ul",     "ol",
        "h1",         "h2",     "h3",      "h4",      "h5",      "h6",     "hr",     "pre",
        "blockquote", "center", "address", "section", "article", "header", "footer", "caption"};
    static constexpr std::string_view kLeft[] = {"table", "img",    "script",
                                                 "style", "object", "map"};
    if (name == "dt") return Part::ListNumber;
    if (std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks))
        return Part::Block;
    if (std::find(std::begin(kLeft), std::end(kLeft), name) != std::end(kLeft)) return Part::Left;
    return Part::Inline;
}

bool isWhiteSpace(char32_t c) {
    return c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool vanishes(char32_t c) {
    return c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

// Paragraphs of text as the elements of a section give them.
class Paragraphs {
  public:
    // White space is only noted in blank_ and written before the next visible character. So no
    // paragraph starts or ends with a blank, and a run spread over several text nodes counts once:
    // "a " and then " b" give "a b".
    void text(std::string_view utf8) {
        for (char32_t c : cp437::decodeUtf8(utf8)) {
            if (isWhiteSpace(c)) {
                blank_ = true;
                continue;
            }
            if (vanishes(c)) continue;
            if (blank_ && !current_.empty()) current_ += ' ';
            blank_ = false;
            joinNext_ = false;
            cp437::appendUtf8(current_, c);
        }
    }
    // The end of a paragraph; between a list number and its text only a blank.
    void end() {
        // For a dt with "1." and then a dd that holds a p with "Text", end() is called on entering
        // the dd and again on entering the p. Both times joinNext_ is still set, so the paragraph
        // stays open and becomes "1. Text".
        if (joinNext_) {
            blank_ = true;
            return;
        }
        if (!current_.empty()) done_.push_back(std::move(current_));
        current_.clear();
        blank_ = false;
    }
    void afterListNumber() {
        blank_ = true;
        joinNext_ = !current_.empty();
    }
    std::vector<std::string> take() {
        // A number with nothing after it is still waiting to be joined; with joinNext_ set, end()
        // would return early and the number would be lost.
        joinNext_ = false;
        end();
        return std::move(done_);
    }

  private:
    std::vector<std::string> done_;
    std::string current_;
    bool blank_ = false, joinNext_ = false;
};

// The paragraphs of the elements under `root`, walked without recursion (a file may nest deep).
std::vector<std::string> paragraphsOf(pugi::xml_node root) {
    Paragraphs out;
    auto enter = [&out](pugi::xml_node n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            out.text(n.value());
            return false;
        }
        if (n.type() != pugi::node_element) return false;
        Part part = partOf(n.name());
        if (part == Part::Left) return false;
        if (part != Part::Inline) out.end();
        return static_cast<bool>(n.first_child());
    };
    auto leave = [&out](pugi::xml_node n) {
        if (n.type() != pugi::node_element) return;
        Part part = partOf(n.name());
        if (part == Part::Block) out.end();
        if (part == Part::ListNumber) out.afterListNumber();
    };
    // A null root, which child() gives for a missing element, has no first child: the loop is
    // skipped and the result is empty.
    for (pugi::xml_node n = root.first_child(); n;) {
        if (enter(n)) {
            n = n.first_child();
            continue;
        }
        // Climbs until a node has a next sibling, reporting the end of each element left on the
        // way. Reaching root sets n to null, which ends the outer loop; root itself is never
        // entered or left.
        for (;;) {
            leave(n);
            if (pugi::xml_node next = n.next_sibling()) {
                n = next;
                break;
            }
            n = n.parent();
            if (n == root) {
                n = pugi::xml_node();
                break;
            }
        }
    }
    return out.take();
}

// The text of an element as one line.
std::string lineOf(pugi::xml_node node) {
    std::string line;
    for (const std::string& p : paragraphsOf(node)) {
        if (!line.empty()) line += ' ';
        line += p;
    }
    return line;
}

std::string quoted(std::string_view s) {
    return "\u201e" + std::string(s) + "\u201c";
}

// The line of a byte offset, for the message of a file that is not well-formed.
long lineAt(std::string_view text, ptrdiff_t offset) {
    size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + end, '\n'));
}

std::optional<citation::Date> dateOf(std::string_view s) {
    // The digits are checked first, so the sums below can't meet a sign or overflow: 19931209
    // becomes 1993, 12 and 9.
    if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    auto n = [&](size_t at, size_t len) {
        int v = 0;
        for (char c : s.substr(at, len)) v = v * 10 + (c - '0');
        return v;
    };
    citation::Date d{n(0, 4), n(4, 2), n(6, 2)};
    if (!citation::validDate(d)) return std::nullopt;
    return d;
}

}  // namespace

Decision readDecision(std::string_view xml) {
    pugi::xml_document doc;
    // parse_ws_pcdata keeps text nodes of white space alone; without it the words of two em
    // elements with a blank between them would run together. parse_doctype keeps the DOCTYPE node,
    // which the check for entities needs.
    pugi::xml_parse_result parsed = doc.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype);
    if (!parsed)
        throw DecisionFault("kein wohlgeformtes XML (Zeile " +
                            std::to_string(lineAt(xml, parsed.offset)) + ")");
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_doctype && std::strstr(n.value(), "<!ENTITY"))
            throw DecisionFault(
                "das XML deklariert eigene Entities (<!ENTITY ...>); eine Entscheidung der "
                "Gerichte tut das nie, die Datei wird nicht gelesen");
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "dokument")
        throw DecisionFault("keine Entscheidung: das XML hat <" + std::string(root.name()) +
                            "> statt <dokument>");
    Decision d;
    d.aktenzeichen = lineOf(root.child("aktenzeichen"));
    d.gertyp = lineOf(root.child("gertyp"));
    d.gerort = lineOf(root.child("gerort"));
    d.spruchkoerper = lineOf(root.child("spruchkoerper"));
    d.ecli = lineOf(root.child("ecli"));
    d.doktyp = lineOf(root.child("doktyp"));
    d.titelzeile = lineOf(root.child("titelzeile"));
    for (pugi::xml_node norm : root.children("norm")) {
        std::string text = lineOf(norm);
        if (!text.empty()) d.norms.push_back(std::move(text));
    }
    if (d.gertyp.empty()) throw DecisionFault("keine Entscheidung: ohne Gericht (<gertyp>)");
    if (d.aktenzeichen.empty())
        throw DecisionFault("keine Entscheidung: ohne Aktenzeichen (<aktenzeichen>)");
    std::string date = lineOf(root.child("entsch-datum"));
    if (date.empty()) throw DecisionFault("keine Entscheidung: ohne Datum (<entsch-datum>)");
    std::optional<citation::Date> day = dateOf(date);
    if (!day)
        throw DecisionFault("das Entscheidungsdatum " + quoted(date) +
                            " ist kein Datum (erwartet: JJJJMMTT)");
    d.date = *day;
    // The first section that yields a paragraph wins; one that holds only a table or white space
    // yields none, and the next is tried. With none of the three the summary stays empty, which is
    // no fault.
    for (const char* section : {"leitsatz", "sonstosatz", "tenor"}) {
        d.summary = paragraphsOf(root.child(section));
        if (!d.summary.empty()) break;
    }
    return d;
}

void decisionRecord(const Decision& d, InputRecord& out) {
    using namespace record_text;
    constexpr size_t kField = Datensatz::FieldWidth, kLine = Datensatz::LineWidth;
    // Converted before the cut, so that the width counts characters: an ä is two bytes in UTF-8
    // but one in code page 437.
    out.aktenzeichen = utf8Of(cutAtBlank(cp437Of(d.aktenzeichen), kField));
    std::string court = d.gerort.empty() ? d.gertyp : d.gertyp + " " + d.gerort;
    out.gericht = utf8Of(cp437Of(citation::gerichtLine(court, d.doktyp, d.date, kField)));
    std::string stichwort = d.titelzeile;
    // Only the part before the first comma is taken: "§ 536 BGB, § 543 BGB" gives "§ 536 BGB".
    // Without a comma find gives npos and substr takes the whole norm.
    if (stichwort.empty() && !d.norms.empty())
        stichwort = d.norms[0].substr(0, d.norms[0].find(','));
    out.stichwort = utf8Of(cutAtBlank(cp437Of(stichwort), kField));

    std::vector<std::string> paragraphs, tail;
    for (const std::string& p : d.summary) paragraphs.push_back(cp437Of(p));
    if (!d.norms.empty()) {
        std::string list;
        for (const std::string& n : d.norms) list += (list.empty() ? "" : ", ") + n;
        tail.push_back(listLine("Normen: ", cp437Of(list), kLine));
    }
    std::string chamber = d.spruchkoerper;
    if (!d.ecli.empty()) chamber += (chamber.empty() ? "" : ", ") + d.ecli;
    if (!chamber.empty()) {
        // Fitted on its own first, to at most two lines, so that a long chamber and ECLI can't
        // crowd out the summary.
        std::vector<std::string> rows = fittedLines({cp437Of(chamber)}, {}, 2, kLine);
        tail.insert(tail.end(), rows.begin(), rows.end());
    }
    out.text = joinedUtf8(fittedLines(paragraphs, tail, Datensatz::Lines, kLine));
}
