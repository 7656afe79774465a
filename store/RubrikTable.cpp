/*
 * Supplies the built-in captions and stems and keeps caption access by index inside the array.
 */
#include "store/RubrikTable.h"

#include "platform/Cp437.h"

// Also undoes every earlier setCaption().
void RubrikTable::loadDefaults() {
    captions_ = {"Auswahl"_cp,
                 "Verkehrsrecht"_cp,
                 "Bank & Versicherung"_cp,
                 "Reiserecht"_cp,
                 "Familie & Soziales"_cp,
                 "Mietrecht"_cp,
                 "Haus & Grundstück"_cp,
                 "Allgemeinrecht"_cp,
                 "Beruf & Freizeit"_cp,
                 "Steuerrecht"_cp,
                 "Tips & Notizen"_cp,
                 "Neue Daten"_cp,
                 "Neue Tips & Notizen"_cp,
                 "Information & Setup"_cp,
                 "Stichwortinfo"_cp,
                 "Textsuche"_cp};
    // Slot 0 is a filler, so a Rubrik's number is its index: stem(10) is "JXKAJ".
    stems_ = {"",      "JXKAA", "JXKAB", "JXKAC", "JXKAD", "JXKAE",
              "JXKAF", "JXKAG", "JXKAH", "JXKAI", "JXKAJ"};
}

// Index 16 or -1 gets a static string, so the reference stays valid after the call.
const std::string& RubrikTable::caption(int index) const {
    static const std::string none;
    return index >= 0 && index < 16 ? captions_[index] : none;
}

// An index outside 0 to 15 changes nothing.
void RubrikTable::setCaption(int index, std::string text) {
    if (index >= 0 && index < 16) captions_[index] = std::move(text);
}
