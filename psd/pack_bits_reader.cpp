/*
 * Expands one row of PackBits runs, checking each run against both the row and the source before
 * it is copied.
 */
#include "psd/pack_bits_reader.h"

#include <algorithm>

#include "common/byte_reader.h"

namespace stratify {

PackBitsRun::PackBitsRun(uint8_t header) {
  const auto count = static_cast<int8_t>(header);
  literal = count >= 0 || count == INT8_MIN;
  // Header 2 announces 3 literal bytes; 254 is -2 and repeats one byte 3 times; 128 has length 0
  // and leaves the row as it is.
  length = count == INT8_MIN ? 0 : 1 + (literal ? count : -count);
}

void DecodePackBits(std::span<const uint8_t> source, std::span<uint8_t> row) {
  for (ByteReader runs(source); !runs.AtEnd() && !row.empty();) {
    const PackBitsRun run(runs.U8());
    if (run.length > row.size() || runs.Remaining() < (run.literal ? run.length : 1)) break;
    if (run.literal) {
      std::ranges::copy(runs.Take(run.length), row.begin());
    } else {
      std::ranges::fill(row.first(run.length), runs.U8());
    }
    row = row.subspan(run.length);
  }
  std::ranges::fill(row, 0);
}

}  // namespace stratify
