#pragma once
// The compare key of an Aktenzeichen: two references are the same when they agree after dropping
// every blank and byte 0 and upper-casing, so "1 BvR 12/95" finds "1bvr12/95".

#include <cstddef>
#include <cstdint>
#include <string>

// The reference reduced for comparison: spaces and bytes 0 removed, a-z and the CP437 letters
// ä ö ü é ñ å ç upper-cased; every other byte (ß included) as it is.
std::string compareKey(const std::string& aktenzeichen);

// The compare key of an Aktenzeichen of `length` bytes, written to `out` (room for `length`
// bytes); returns its length.
size_t compareKeyInto(const char* aktenzeichen, size_t length, char* out);

// A hash of a compare key of `length` bytes, as the key index keeps it; 0 stands for the empty
// key and for no other.
uint64_t compareKeyHash(const char* key, size_t length);
// compareKeyHash of the compare key of a stored Aktenzeichen of Datensatz::FieldWidth bytes,
// worked out at once, 64 bytes at a time where the processor can.
uint64_t fieldKeyHash(const char* aktenzeichen);
