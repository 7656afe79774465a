#pragma once
// A decision file as the federal courts publish it: an XML file whose root is `dokument`, with
// the elements of the courts' DTD (doknr, ecli, gertyp, gerort, spruchkoerper, entsch-datum as
// JJJJMMTT, aktenzeichen, doktyp, norm, vorinstanz, titelzeile, leitsatz, sonstosatz, tenor,
// tatbestand, entscheidungsgruende, gruende, ...), the text sections in XHTML. Read with pugixml,
// which fetches nothing and expands no entity but the five of XML and the numeric references; a
// file that declares entities of its own (in the DOCTYPE) is refused, whatever it declares.
//
// The XHTML of a section becomes paragraphs of plain text: block elements end a paragraph (a
// `dt`, the number of a list, is joined to what follows it), span, em, strong, sub, sup, a and
// the other inline elements join, tables and images are left out, runs of white space
// (non-breaking ones included) become one blank, soft hyphens and zero-width characters vanish.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/Citation.h"
#include "tools/judex-import/InputRecords.h"

// Why the bytes are no decision file (German).
class DecisionFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A decision as read, its texts in UTF-8.
struct Decision {
    std::string aktenzeichen, gertyp, gerort, spruchkoerper, ecli, doktyp, titelzeile;
    citation::Date date;
    std::vector<std::string> norms;  // each norm element's text
    // The paragraphs of the Leitsatz, or else of the sonstiger Orientierungssatz, or else of the
    // Tenor.
    std::vector<std::string> summary;
};

// The decision in `xml`; throws DecisionFault for bytes that are no such file (not well-formed,
// another root, entity declarations, no court, no Aktenzeichen, a date that is no date).
Decision readDecision(std::string_view xml);

// The record a decision becomes (its Rubrik left as it is):
// - Aktenzeichen: the aktenzeichen as it stands (cut at a blank within 60);
// - Gericht: the Gericht line of gertyp (with gerort when there is one), doktyp and the date;
// - Stichwort: the titelzeile, else the first norm, cut at a blank within 60;
// - Text: the summary's paragraphs carried into lines with the editor's word carry, then
//   "Normen: ..." (one line, cut at a comma) and the Spruchkörper with the ECLI; a summary too
//   long for the lines left ends its last line with "...".
void decisionRecord(const Decision& d, InputRecord& out);
