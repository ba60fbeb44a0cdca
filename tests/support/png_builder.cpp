/*
 * Makes PNG files from rows of packed pixels. ImageData walks the passes, one for a plain image
 * and seven for an interlaced one, and compresses their rows together as one stream. Build takes
 * height and image data as given, so a test can make them disagree with the rows.
 */
#include "tests/support/png_builder.h"

#include <zlib.h>

namespace stratify {
namespace {

struct Pass {
  size_t left, top, stepX, stepY;
};

const std::vector<Pass> kWhole = {{0, 0, 1, 1}};
const std::vector<Pass> kAdam7 = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Indexed by the value of PngType; 1 and 5 are no types.
constexpr size_t kChannelsOfType[] = {1, 0, 3, 1, 2, 0, 4};

// Appends the pixels of `row` that belong to `pass`, unfiltered.
void AppendRow(Bytes& out, const Bytes& row, const Pass& pass, size_t width, size_t pixelBits) {
  // Each row begins with its filter type, 0 for none.
  out.push_back(0);
  size_t written = 0;
  for (size_t x = pass.left; x < width; x += pass.stepX) {
    for (size_t bit = x * pixelBits; bit < (x + 1) * pixelBits; ++bit, ++written) {
      // Pixels are packed from the top bit down: in the first Adam7 pass, 1-bit pixels 0, 8 and 16
      // go to bits 7, 6 and 5.
      if (written % 8 == 0) out.push_back(0);
      out.back() |= (row.at(bit / 8) >> (7 - bit % 8) & 1) << (7 - written % 8);
    }
  }
}

}  // namespace

Bytes PngChunk(std::string_view type, const Bytes& data) {
  const Bytes body = BytesOf(type) + data;
  return BigEndian32(data.size()) + body + BigEndian32(crc32(0, body.data(), body.size()));
}

Bytes PngBuilder::ImageData() const {
  Bytes raw;
  for (const Pass& pass : interlaced ? kAdam7 : kWhole) {
    // A pass that starts right of the image adds nothing, not even filter bytes.
    for (size_t y = pass.top; y < rows.size() && pass.left < width; y += pass.stepY) {
      AppendRow(raw, rows[y], pass, width, depth * kChannelsOfType[static_cast<size_t>(type)]);
    }
  }
  return ZlibCompress(raw);
}

Bytes PngBuilder::Build(uint32_t height, const Bytes& imageData) const {
  const Bytes format = {depth, static_cast<uint8_t>(type), 0, 0, interlaced};
  return Hex("89504E47 0D0A1A0A") +
         PngChunk("IHDR", BigEndian32(width) + BigEndian32(height) + format) + chunks +
         PngChunk("IDAT", imageData) + PngChunk("IEND", {});
}

}  // namespace stratify
