#pragma once
// The number of records a record file holds, as its size gives it. Files in step hold whole
// records; a file that ends inside a record (a write cut short by another program or an old
// crash) gives a count with a fraction. The screens show such a count as it is (" 3.283333" for
// an A file of 197 bytes), a pass over the records takes the whole ones, and a record number
// formed from the count is the count rounded to the nearest whole number.

#include <cstdint>
#include <string>

#include "store/RecordLayout.h"

class RecordCount {
  public:
    RecordCount() = default;
    // `records` whole records of the part's file.
    static RecordCount whole(int64_t records, int part = record_part::A) {
        return RecordCount(records * partBytes(part), partBytes(part));
    }
    // What a file of the part that is `bytes` long holds.
    static RecordCount ofFile(int64_t bytes, int part) {
        return RecordCount(bytes, partBytes(part));
    }

    // The whole records.
    int64_t records() const { return bytes_ / recordBytes_; }
    // The count rounded to the nearest whole number, a half up.
    int64_t rounded() const { return (bytes_ + recordBytes_ / 2) / recordBytes_; }
    // More than nothing: a whole record or a part of one.
    bool any() const { return bytes_ > 0; }
    // The count is less than record number `recNo`.
    bool below(int64_t recNo) const { return bytes_ < recNo * recordBytes_; }
    // The count as the screens show it: " 3", " 3.5".
    std::string text() const;

    // Sums and differences of counts of one part's files (the main screen's total).
    RecordCount& operator+=(const RecordCount& other) {
        bytes_ += other.bytes_;
        return *this;
    }
    RecordCount& operator-=(const RecordCount& other) {
        bytes_ -= other.bytes_;
        return *this;
    }
    bool operator==(const RecordCount&) const = default;

  private:
    RecordCount(int64_t bytes, int recordBytes) : bytes_(bytes), recordBytes_(recordBytes) {}
    int64_t bytes_ = 0;
    int64_t recordBytes_ = partBytes(record_part::A);
};
