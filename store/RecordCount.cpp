#include "store/RecordCount.h"

#include "platform/TextFormat.h"

std::string RecordCount::text() const {
    if (bytes_ % recordBytes_ == 0) return numText(records());
    // The fraction as the size divided by the record length gives it.
    return numText(static_cast<double>(bytes_) / static_cast<double>(recordBytes_));
}
