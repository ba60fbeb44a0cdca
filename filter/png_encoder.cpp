/*
 * Turns packed bitmaps into PNG files on a stream, and works out beforehand how large a file
 * stored without compression will be. Both encoders settle the bits per pixel, the palette and a
 * row converter, then pass them to WritePng, which refuses an unsupported depth before it sets up
 * the library. Rows go to the library straight from the bitmap unless a converter is given.
 * StoredPngSize repeats the depth and palette choices of EncodeDibAlphaToPng and counts on its
 * fast packing, so the two must change together.
 */
#include "filter/png_encoder.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>
#include <vector>

#include "filter/png_context.h"
#include "filter/png_rows.h"
#include "filter/rle8_dib.h"
#include "filter/stored_zlib.h"

namespace stratify {
namespace {

// The layout of a 16-bit pixel when the bitmap brings no masks: five bits a channel, the top bit
// unused.
constexpr BitFieldMasks kFiveBitsEach = {0x7C00, 0x03E0, 0x001F};

// The parts of a PNG file around its data.
constexpr uint64_t kSignatureSize = 8;
constexpr uint64_t kChunkFrame = 12;  // length, type and check
constexpr uint64_t kHeaderSize = 13;
constexpr uint64_t kPaletteEntrySize = 3;

struct Packing {
  int level = 1;
  std::optional<int> filters;  // Without them the library chooses.
};

// Makes row `y` of the file. Empty where the bitmap's rows serve as they are.
using RowConverter = std::function<void(uint8_t* out, int32_t y)>;

// Takes the bits of a whole pixel in the file, not of a sample. Any other depth, 0 included, has
// no colour type and makes the callers give up.
std::optional<int> ColourTypeOf(int pixelDepth) {
  switch (pixelDepth) {
    case 1:
    case 4:
    case 8:
      return PNG_COLOR_TYPE_PALETTE;
    case 16:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 24:
      return PNG_COLOR_TYPE_RGB;
    case 32:
      return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
      return std::nullopt;
  }
}

// Empty above 8 bits. With `everyIndex`, black follows a colour table that is short.
std::vector<png_color> PaletteOf(const PackedDib& dib, int pixelDepth, bool everyIndex) {
  if (pixelDepth > 8) return {};
  std::vector<DibColour> table(size_t{1} << pixelDepth);
  if (dib.ColourTable().empty()) {
    FillGreyRamp(table);
  } else {
    const size_t count = std::min(table.size(), dib.ColourTable().size());
    std::copy_n(dib.ColourTable().begin(), count, table.begin());
    // Keeps only the entries that exist: 20 colours at 8 bits give a palette of 20, not 256.
    if (!everyIndex) table.resize(count);
  }
  std::vector<png_color> palette;
  for (const DibColour& entry : table) palette.push_back({entry.red, entry.green, entry.blue});
  return palette;
}

bool WritePng(vcFile& stream, const PackedDib& dib, int pixelDepth,
              const std::vector<png_color>& palette, const Packing& packing,
              const RowConverter& convert) {
  const std::optional colourType = ColourTypeOf(pixelDepth);
  if (!colourType) return false;
  // Whole bytes are enough here, because converters are made only for rows of 16, 24 or 32 bits a
  // pixel.
  std::vector<uint8_t> row(convert ? static_cast<size_t>(dib.Width()) * (pixelDepth / 8) : 0);

  PngContext context(stream, PngContext::Direction::Write);
  return context.Run([&] {
    const png_structp png = context.Png();
    if (packing.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, *packing.filters);
    png_set_compression_level(png, packing.level);
    // PNG wants the bits of one sample: 24 and 32 become 8, while palette depths of 1 and 4 stay
    // as they are.
    png_set_IHDR(png, context.Info(), dib.Width(), dib.Height(), std::min(pixelDepth, 8),
                 *colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!palette.empty()) {
      png_set_PLTE(png, context.Info(), palette.data(), static_cast<int>(palette.size()));
    }
    png_write_info(png, context.Info());
    for (int32_t y = 0; y < dib.Height(); ++y) {
      if (convert) convert(row.data(), y);
      png_write_row(png, convert ? row.data() : dib.Row(y).data());
    }
    png_write_end(png, nullptr);
  });
}

BitFieldMasks MasksOf(const PackedDib& dib) {
  if (dib.Header().compression != DibCompression::BitFields) return kFiveBitsEach;
  BitFieldMasks masks;
  // With bit fields the colour table holds masks, not colours. Each four-byte entry is reread as
  // one number and cut to its low 16 bits, so on a little-endian machine the bytes 00 F8 00 00
  // give 0xF800.
  std::ranges::transform(dib.ColourTable(), masks.begin(), [](DibColour entry) {
    return static_cast<uint16_t>(std::bit_cast<uint32_t>(entry));
  });
  return masks;
}

RowConverter ConverterFor(const PackedDib& dib, const PngOptions& options) {
  const int bitCount = dib.BitCount();
  if (bitCount < (options.expand16To24 ? 16 : 24)) return nullptr;
  // The bitmap is held by reference and must outlive the converter; options and masks are copied.
  // The masks matter at 16 bits only, and `cmyk` and `zeroAlpha` at 32 only, where `cmyk` goes
  // first.
  return [&dib, options, bitCount, masks = MasksOf(dib)](uint8_t* out, int32_t y) {
    const uint8_t* in = dib.Row(y).data();
    if (bitCount == 16) {
      BitFieldsToPngRow(out, in, masks, dib.Width());
    } else if (bitCount == 24) {
      BgrToPngRow(out, in, dib.Width());
    } else if (options.cmyk) {
      CmykToPngRow(out, in, dib.Width());
    } else {
      BgraToPngRow(out, in, options.zeroAlpha, dib.Width());
    }
  };
}

RowConverter ConverterFor(const PackedDib& colour, const PackedDib& transparency, bool invert) {
  // Relies on CanMerge having let through only 8 and 24 bits. At 8 bits the pixel values go out as
  // grey, without a look at the colour table.
  const auto merge = colour.BitCount() == 8 ? GreyAlphaToPngRow : BgrAlphaToPngRow;
  return [&colour, &transparency, invert, merge](uint8_t* out, int32_t y) {
    merge(out, colour.Row(y).data(), transparency.Row(y).data(), invert, colour.Width());
  };
}

bool IsRunLengthEncoded(const PackedDib& dib) {
  return dib.Header().compression == DibCompression::Rle8;
}

// Without the byte of its filter, which starts each row of a PNG file.
uint64_t RowBytes(const PackedDib& dib, int pixelDepth) {
  // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2. The cast comes first, so
  // the product is made in 64 bits.
  return (static_cast<uint64_t>(dib.Width()) * pixelDepth + 7) / 8;
}

bool CanMerge(const PackedDib& colour, const PackedDib& transparency) {
  // The merge walks both bitmaps row by row at the colour's width, so the sizes must agree and the
  // transparency must have plain rows.
  return (colour.BitCount() == 8 || colour.BitCount() == 24) && transparency.BitCount() == 8 &&
         !IsRunLengthEncoded(transparency) && transparency.Width() == colour.Width() &&
         transparency.Height() == colour.Height();
}

}  // namespace

bool EncodeDibToPng(vcFile& stream, const PackedDib& dib, const PngOptions& options) {
  if (IsRunLengthEncoded(dib)) {
    // Run-length data has no rows of fixed size to hand on, so a plain copy is encoded instead; it
    // lives until the inner call returns.
    return dib.BitCount() == 8 && EncodeDibToPng(stream, DecodeRle8Dib(dib), options);
  }
  const int pixelDepth = dib.BitCount() == 16 && options.expand16To24 ? 24 : dib.BitCount();
  Packing packing;
  if (options.allFilters) packing.filters = PNG_ALL_FILTERS;
  return WritePng(stream, dib, pixelDepth, PaletteOf(dib, pixelDepth, /*everyIndex=*/false),
                  packing, ConverterFor(dib, options));
}

// 0 for bitmaps that have no PNG form together.
int AlphaPngDepth(const PackedDib& colour, const PackedDib* transparency) {
  if (IsRunLengthEncoded(colour)) return 0;
  if (!transparency) return colour.BitCount();
  return CanMerge(colour, *transparency) ? colour.BitCount() + 8 : 0;
}

bool EncodeDibAlphaToPng(vcFile& stream, const PackedDib& colour, const PackedDib* transparency,
                         const PngAlphaOptions& options) {
  const int pixelDepth = AlphaPngDepth(colour, transparency);
  if (pixelDepth == 0) return false;
  RowConverter convert;
  if (transparency) {
    convert = ConverterFor(colour, *transparency, options.invertAlpha);
  } else if (pixelDepth == 24) {
    convert = ConverterFor(colour, PngOptions{});
  }
  // Level 0 stores the data and no filter alters the rows, which is what makes the file's size
  // predictable for StoredPngSize.
  const Packing packing = options.fast ? Packing{0, PNG_FILTER_NONE} : Packing{};
  return WritePng(stream, colour, pixelDepth, PaletteOf(colour, pixelDepth, /*everyIndex=*/true),
                  packing, convert);
}

uint64_t StoredPngSize(const PackedDib& colour, const PackedDib* transparency) {
  const int pixelDepth = AlphaPngDepth(colour, transparency);
  if (!ColourTypeOf(pixelDepth) || colour.Width() <= 0 || colour.Height() <= 0) return 0;
  const uint64_t rowBytes = RowBytes(colour, pixelDepth);
  const uint64_t rows = static_cast<uint64_t>(colour.Height());
  // The extra byte is the filter type in front of each row.
  const uint64_t data = StoredZlibSize(rowBytes + 1, rows, PngContext::kTransferSize);
  // Rounded up, as the last chunk may be short: 65537 bytes of data need 2 chunks.
  const uint64_t dataChunks = (data + PngContext::kTransferSize - 1) / PngContext::kTransferSize;
  const size_t paletteSize = PaletteOf(colour, pixelDepth, /*everyIndex=*/true).size();
  const uint64_t palette = paletteSize ? kChunkFrame + paletteSize * kPaletteEntrySize : 0;
  // Signature and header chunk take 8 + 12 + 13 = 33 bytes, and a full palette 12 + 256 * 3 = 780.
  // The last frame is the end chunk, which has no data.
  return kSignatureSize + kChunkFrame + kHeaderSize + palette + dataChunks * kChunkFrame + data +
         kChunkFrame;
}

}  // namespace stratify
