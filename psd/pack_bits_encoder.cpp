/*
 * Splits a row at each pair of equal bytes: what stands before the pair goes out as literal runs,
 * and the pair begins a repeat run.
 */
#include "psd/pack_bits_encoder.h"

#include <algorithm>

namespace stratify {

size_t EncodePackBits(std::span<const uint8_t> row, std::span<uint8_t> packed) {
  const uint8_t* next = row.data();
  const uint8_t* const end = next + row.size();
  uint8_t* out = packed.data();
  while (next != end) {
    const uint8_t* const repeat = std::adjacent_find(next, end);
    while (next != repeat) {
      const size_t count = std::min<size_t>(repeat - next, kMaxLiteralRun);
      *out++ = static_cast<uint8_t>(count - 1);
      out = std::copy_n(next, count, out);
      next += count;
    }
    if (repeat == end) break;

    const uint8_t value = *repeat;
    const uint8_t* const limit = repeat + std::min<size_t>(end - repeat, kMaxRepeatRun);
    // Three bytes of 7 give the header 1 - 3 = -2, stored as 254, and one 7. Of 74 equal bytes,
    // the last is left over as a literal.
    next = std::find_if(repeat, limit, [value](uint8_t byte) { return byte != value; });
    *out++ = static_cast<uint8_t>(1 - (next - repeat));
    *out++ = value;
  }
  return out - packed.data();
}

}  // namespace stratify
