#pragma once
// The duplicate check of the Aktenzeichen: two references are the same when they agree after
// dropping every blank and upper-casing, so "1 BvR 12/95" finds "1bvr12/95".

#include <string>

// The reference reduced for comparison: spaces and bytes 0 removed, a-z and the CP437 letters
// ä ö ü é ñ å ç upper-cased; every other byte (ß included) as it is.
std::string compareKey(const std::string& aktenzeichen);
