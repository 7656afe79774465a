#pragma once
// A CSL-JSON array as reference managers (Zotero, JabRef, Citavi) and pandoc write it, read for
// judex-import --csl. Each item of the type "legal_case" is one record, built by the conventions
// of store/Citation.h:
// - Aktenzeichen: `number`;
// - Gericht: the Gericht line of `authority`, `genre` written out ("Urt." as "Urteil", "Beschl."
//   as "Beschluss") and `issued` (a whole date; without one the court alone);
// - Stichwort: `title`, cut at a blank within 60;
// - Text: `abstract`, its lines carried into the record's with the editor's word carry, and a
//   Fundstelle line of `container-title`, `volume` and `page` unless the abstract holds one;
//   an abstract too long for the lines ends its last one with "...";
// - Rubrik: the one given (--rubrik), else the item's `note` (judex-export --csl writes the
//   Rubrik's title there).
// Items of other types are passed over and counted.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tools/judex-import/InputRecords.h"

class CslSource : public InputSource {
  public:
    // Reads the array: throws InputError when the input is no JSON array. `rubrik`: the Rubrik
    // given for every item (empty: each item's note).
    CslSource(std::string_view input, std::string rubrik);
    bool next(InputRecord& out) override;
    std::string passedOver() const override;

  private:
    nlohmann::json items_;
    std::string rubrik_;
    size_t next_ = 0;
    int64_t otherTypes_ = 0;
};
