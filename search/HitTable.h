#pragma once
// The hits of one word search, in the order found: per hit the Rubrik's name, the shown record
// number, the Stichwort as stored, the Rubrik and the record number. Names and Stichwörter live
// in two shared pools, so a table of a million hits is a few flat arrays and not a million
// separate strings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HitTable {
  public:
    struct Hit {
        int64_t shownNo = 0;
        int64_t recNo = 0;
        uint64_t stichwortOffset = 0;
        uint32_t stichwortLength = 0;
        uint32_t nameIndex = 0;
        int rubrik = 0;
    };

    std::string searchTerm;  // the input, upper-cased, blanks kept

    size_t size() const { return hits_.size(); }
    bool empty() const { return hits_.empty(); }
    void reserve(size_t hits, size_t stichwortBytes) {
        hits_.reserve(hits);
        stichworte_.reserve(stichwortBytes);
    }
    void clear() {
        hits_.clear();
        names_.clear();
        stichworte_.clear();
    }
    // Adds a hit at the end; a name equal to the previous hit's is stored once.
    void add(std::string_view rubrikName, int64_t shownNo, std::string_view stichwort, int rubrik,
             int64_t recNo) {
        if (names_.empty() || names_.back() != rubrikName) names_.emplace_back(rubrikName);
        Hit h;
        h.shownNo = shownNo;
        h.recNo = recNo;
        h.stichwortOffset = stichworte_.size();
        h.stichwortLength = static_cast<uint32_t>(stichwort.size());
        h.nameIndex = static_cast<uint32_t>(names_.size() - 1);
        h.rubrik = rubrik;
        stichworte_.append(stichwort);
        hits_.push_back(h);
    }

    // Entries count from 0 here; the list numbers them from 1.
    const Hit& hit(size_t i) const { return hits_[i]; }
    std::string_view rubrikName(size_t i) const { return names_[hits_[i].nameIndex]; }
    std::string_view stichwort(size_t i) const {
        return std::string_view(stichworte_)
            .substr(hits_[i].stichwortOffset, hits_[i].stichwortLength);
    }

  private:
    std::vector<Hit> hits_;
    std::vector<std::string> names_;
    std::string stichworte_;
};
