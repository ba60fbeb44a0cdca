/*
 * Compares the output of EncodePackBits byte by byte with rows packed by hand, including those
 * around its length limits.
 */
#include "psd/pack_bits_encoder.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/bytes.h"

namespace stratify {
namespace {

Bytes Counting(size_t count, uint8_t first = 0) {
  Bytes bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// A literal run of n bytes starts with n - 1 and a repeated one with 257 - n. So 100 equal bytes
// split into 73 (B8) and 27 (E6), and 72 literals start with 47.
TEST(EncodePackBits, MakesRunsOfAtMost72LiteralAnd73RepeatedBytes) {
  const struct {
    Bytes row, packed;
  } cases[] = {
      {Hex("FF"), Hex("00 FF")},
      {Hex("01 02 02 03 04 04 04"), Hex("00 01 FF 02 00 03 FE 04")},
      {Bytes(100, 0xFF), Hex("B8 FF E6 FF")},
      {Bytes(74, 7) + Hex("08"), Hex("B8 07 01 07 08")},
      {Bytes(75, 7), Hex("B8 07 FF 07")},
      {Counting(72), Hex("47") + Counting(72)},
      {Counting(73) + Hex("48"), Hex("47") + Counting(72) + Hex("FF 48")},
      {Counting(80), Hex("47") + Counting(72) + Hex("07") + Counting(8, 72)},
  };
  for (const auto& c : cases) {
    Bytes packed(MaxPackedSize(c.row.size()));
    packed.resize(EncodePackBits(c.row, packed));
    EXPECT_EQ(packed, c.packed);
  }
}

}  // namespace
}  // namespace stratify
