#include "filter/rle8_dib.h"

#include <algorithm>

#include "common/byte_reader.h"

namespace stratify {
namespace {

// What follows a count of 0. Any higher value is a number of literal bytes.
enum Escape : uint8_t { kEndOfLine, kEndOfBitmap, kMove };

void Expand(ByteReader data, PackedDib& dib) {
  int64_t x = 0;
  int32_t y = dib.Height() - 1;
  // Moves over `count` pixels and answers those of them that lie in the row.
  const auto advance = [&](size_t count) {
    const auto rest = dib.Row(y).subspan(static_cast<size_t>(std::min<int64_t>(x, dib.Width())));
    x += count;
    return rest.first(std::min(count, rest.size()));
  };

  while (y >= 0 && data.Remaining() >= 2) {
    const uint8_t count = data.U8();
    const uint8_t value = data.U8();
    if (count > 0) {
      std::ranges::fill(advance(count), value);
    } else if (value == kEndOfLine) {
      x = 0;
      --y;
    } else if (value == kEndOfBitmap || data.AtEnd()) {
      return;
    } else if (value == kMove) {
      x += data.U8();
      if (!data.AtEnd()) y -= data.U8();
    } else {
      const auto literal = data.Take(std::min<size_t>(value, data.Remaining()));
      const auto pixels = advance(literal.size());
      std::copy_n(literal.begin(), pixels.size(), pixels.begin());
      if (!data.AtEnd()) data.Skip(value % 2);
    }
  }
}

}  // namespace

PackedDib DecodeRle8Dib(const PackedDib& compressed) {
  DibHeader header = compressed.Header();
  header.compression = DibCompression::None;
  header.bitCount = 8;
  PackedDib dib(header);
  std::ranges::copy(compressed.ColourTable(), dib.ColourTable().begin());
  Expand(ByteReader(compressed.Pixels()), dib);
  return dib;
}

}  // namespace stratify
