#pragma once
// The hits of one word search, in the order found: per hit the Rubrik's name, the shown record
// number, the Stichwort as stored, the Rubrik and the record number. A table holds them in one of
// two ways. The hits of a scan stay where the scan keeps them (a Source: per hit its Rubrik and
// record number, the Stichwort read from the Rubrik's S file when it is asked for), so that a
// million hits are a few megabytes. Hits added one by one (a memo file read back) are kept
// whole: names and Stichwörter in two shared pools, a few flat arrays and not a million strings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/Datensatz.h"

class HitTable {
  public:
    struct Hit {
        int64_t shownNo = 0;
        int64_t recNo = 0;
        int rubrik = 0;
    };

    // Hits kept elsewhere (the scan's). Their Stichwörter are read from the record files, so
    // asking for one may throw DosError like any read.
    class Source {
      public:
        static constexpr size_t StichwortBytes = Datensatz::FieldWidth;
        virtual ~Source() = default;
        virtual size_t size() const = 0;
        virtual Hit hit(size_t i) const = 0;
        virtual std::string_view rubrikName(size_t i) const = 0;
        // The Stichwörter of hits first .. first + count - 1, StichwortBytes each, into `into`.
        virtual void stichworte(size_t first, size_t count, char* into) const = 0;
        // Hits first .. first + count - 1 and their names, into the two arrays.
        virtual void hits(size_t first, size_t count, Hit* into, std::string_view* names) const {
            for (size_t k = 0; k < count; ++k) {
                into[k] = hit(first + k);
                names[k] = rubrikName(first + k);
            }
        }
    };

    HitTable() = default;
    explicit HitTable(std::shared_ptr<const Source> source) : source_(std::move(source)) {}

    std::string searchTerm;  // the input, upper-cased, blanks kept

    size_t size() const { return source_ ? source_->size() : hits_.size(); }
    bool empty() const { return size() == 0; }
    // The hits kept elsewhere, if they are (shared with whoever else needs them).
    const std::shared_ptr<const Source>& source() const { return source_; }

    // Adds a hit at the end of a table without a source; a name equal to the previous hit's is
    // stored once.
    void add(std::string_view rubrikName, int64_t shownNo, std::string_view stichwort, int rubrik,
             int64_t recNo) {
        if (names_.empty() || names_.back() != rubrikName) names_.emplace_back(rubrikName);
        Stored h;
        h.hit = {shownNo, recNo, rubrik};
        h.stichwortOffset = stichworte_.size();
        h.stichwortLength = static_cast<uint32_t>(stichwort.size());
        h.nameIndex = static_cast<uint32_t>(names_.size() - 1);
        stichworte_.append(stichwort);
        hits_.push_back(h);
    }

    // Entries count from 0 here; the list numbers them from 1.
    Hit hit(size_t i) const { return source_ ? source_->hit(i) : hits_[i].hit; }
    std::string_view rubrikName(size_t i) const {
        return source_ ? source_->rubrikName(i) : std::string_view(names_[hits_[i].nameIndex]);
    }
    std::string stichwort(size_t i) const {
        if (source_) {
            std::string s(Source::StichwortBytes, '\0');
            source_->stichworte(i, 1, s.data());
            return s;
        }
        return std::string(std::string_view(stichworte_)
                               .substr(hits_[i].stichwortOffset, hits_[i].stichwortLength));
    }

  private:
    struct Stored {
        Hit hit;
        uint64_t stichwortOffset = 0;
        uint32_t stichwortLength = 0;
        uint32_t nameIndex = 0;
    };
    std::shared_ptr<const Source> source_;
    std::vector<Stored> hits_;
    std::vector<std::string> names_;
    std::string stichworte_;
};
