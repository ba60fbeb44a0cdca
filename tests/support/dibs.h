#pragma once

#include <vector>

#include "common/packed_dib.h"
#include "tests/support/bytes.h"

namespace stratify {

// A bitmap as MakeDib gives it, with these rows from the top down. They fill whole bytes.
DibPtr DibOf(int bitCount, const std::vector<Bytes>& rows);

// The rows from the top down, without filler; none for no bitmap.
std::vector<Bytes> RowsOf(const DibPtr& dib);

}  // namespace stratify
