/*
 * Converts between bitmaps and lists of byte rows.
 */
#include "tests/support/dibs.h"

#include <algorithm>

namespace stratify {

DibPtr DibOf(int bitCount, const std::vector<Bytes>& rows) {
  // The first row sets the width: six bytes at 24 bits are 6 * 8 / 24 = 2 pixels. An empty list
  // makes at() throw.
  DibPtr dib = MakeDib(std::ssize(rows.at(0)) * 8 / bitCount, std::ssize(rows), bitCount);
  for (int32_t y = 0; y < dib->Height(); ++y) std::ranges::copy(rows[y], dib->Row(y).begin());
  return dib;
}

std::vector<Bytes> RowsOf(const DibPtr& dib) {
  std::vector<Bytes> rows;
  for (int32_t y = 0; dib && y < dib->Height(); ++y) rows.push_back(BytesOf(dib->Row(y)));
  return rows;
}

}  // namespace stratify
