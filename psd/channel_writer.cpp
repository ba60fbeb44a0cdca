/*
 * Writes channels as a compression word, a table of row byte counts and the packed rows. The
 * counts of a bitmap are known only after encoding, so its table is first written as zeros and
 * filled in at the end. A filled image packs a single row and repeats that row and its count, so
 * its size is known before writing starts.
 */
#include "psd/channel_writer.h"

#include <algorithm>
#include <span>

#include "common/length_field.h"
#include "psd/format.h"
#include "psd/pack_bits_encoder.h"

namespace stratify {
namespace {

// How much is gathered for one write.
constexpr size_t kBufferSize = 102400;

// No wider row has a byte count that fits, whatever it holds.
constexpr int64_t kMaxRowWidth = (UINT16_MAX / 2) * kMaxRepeatRun;

// Tested before the cast, since a negative width would turn into an enormous size.
size_t CheckedRowWidth(int64_t width) {
  if (width <= 0 || width > kMaxRowWidth) throw CBException(ErrInvalidParameter);
  return static_cast<size_t>(width);
}

// High byte first: a count of 300 is stored as 1, 44.
void StoreRowCount(size_t byteCount, std::span<uint8_t, 2> entry) {
  if (byteCount > UINT16_MAX) throw CBException(ErrInvalidParameter);
  entry[0] = static_cast<uint8_t>(byteCount >> 8);
  entry[1] = static_cast<uint8_t>(byteCount);
}

void WriteCompression(vcFile& file, Compression compression) {
  file.WriteInt16(static_cast<uint16_t>(compression), kBigEndian);
}

// Checked at once, so that a full disk ends the work early.
void WriteBlock(CFileDisk& file, std::span<const uint8_t> block) {
  file.WriteBytes(block);
  ThrowIfError(file.FirstError());
}

void WriteRepeated(CFileDisk& file, std::span<const uint8_t> bytes, uint64_t times) {
  // For a 2-byte count and many rows, a block holds 51201 copies, or 102402 bytes. Neither `times`
  // nor `bytes` may be empty: zero copies per block would keep the loop below from ending.
  const auto perBlock =
      static_cast<size_t>(std::min<uint64_t>(times, kBufferSize / bytes.size() + 1));
  std::vector<uint8_t> block(perBlock * bytes.size());
  for (size_t i = 0; i < perBlock; ++i) std::ranges::copy(bytes, &block[i * bytes.size()]);
  for (; times >= perBlock; times -= perBlock) WriteBlock(file, block);
  // Writes the copies that do not fill a block; this may be none.
  WriteBlock(file, std::span(block).first(static_cast<size_t>(times) * bytes.size()));
}

uint32_t BytesSince(CFileDisk& file, int32_t start) {
  const int32_t end = file.Position();
  ThrowIfError(file.FirstError());
  return end - start;
}

// Row `y` of one channel, gathered in `scratch` unless the bitmap has no other.
std::span<const uint8_t> ChannelRow(const PackedDib& dib, int32_t y, size_t component,
                                    std::span<uint8_t> scratch) {
  // An 8-bit row is handed out in place, and `component` plays no part. Otherwise the size of
  // `scratch` sets how many pixels are read.
  if (dib.BitCount() == 8) return dib.Row(y);
  const uint8_t* pixels = dib.Row(y).data();
  for (size_t x = 0; x < scratch.size(); ++x) scratch[x] = pixels[x * kRgbChannels + component];
  return scratch;
}

// Writes the rows, and their byte counts into `rowCounts`.
void EncodePackBitsRows(CFileDisk& file, const PackedDib& dib, size_t component,
                        std::span<uint8_t> rowCounts) {
  std::vector<uint8_t> scratch(CheckedRowWidth(dib.Width()));
  // The buffer is emptied once it holds kBufferSize bytes, so every row starts below that mark and
  // has room for its largest packed size.
  std::vector<uint8_t> storage(kBufferSize + MaxPackedSize(scratch.size()));
  const std::span buffer(storage);
  size_t fill = 0;
  for (int32_t y = 0; y < dib.Height(); ++y) {
    const size_t size =
        EncodePackBits(ChannelRow(dib, y, component, scratch), buffer.subspan(fill));
    StoreRowCount(size, rowCounts.subspan(y * sizeof(uint16_t)).first<2>());
    fill += size;
    if (fill >= kBufferSize) {
      WriteBlock(file, buffer.first(fill));
      fill = 0;
    }
  }
  WriteBlock(file, buffer.first(fill));
}

}  // namespace

FilledImage MakeFilledImage(int64_t width, int64_t rows, uint8_t value) {
  if (rows <= 0) throw CBException(ErrInvalidParameter);
  const std::vector<uint8_t> row(CheckedRowWidth(width), value);
  FilledImage image{std::vector<uint8_t>(MaxPackedSize(row.size())), static_cast<uint64_t>(rows)};
  // Packed into the largest size it could need, then cut to what it took.
  image.packedRow.resize(EncodePackBits(row, image.packedRow));
  return image;
}

uint32_t WriteFilledImage(CFileDisk& file, const FilledImage& image) {
  uint8_t rowCount[2];
  StoreRowCount(image.packedRow.size(), rowCount);
  const int32_t start = file.Position();
  // Computed in 64 bits so that the limit is tested on the true size. With 100 rows of 4 packed
  // bytes, the counts and rows take 100 * (2 + 4) = 600 bytes besides the compression word.
  const uint64_t size =
      sizeof(Compression) + image.rows * (sizeof rowCount + image.packedRow.size());
  if (start + size > INT32_MAX) throw CBException(ErrFileSize);

  WriteCompression(file, Compression::Rle);
  WriteRepeated(file, rowCount, image.rows);
  WriteRepeated(file, image.packedRow, image.rows);
  return static_cast<uint32_t>(size);
}

uint32_t WriteLayerChannelRle(CFileDisk& file, const PackedDib& dib, size_t component) {
  const int32_t start = file.Position();
  WriteCompression(file, Compression::Rle);
  const int32_t tablePosition = file.Position();
  std::vector<uint8_t> rowCounts(dib.Height() * sizeof(uint16_t));
  // Reserves the table's place, so that the rows land behind it.
  WriteBlock(file, rowCounts);
  EncodePackBitsRows(file, dib, component, rowCounts);
  WriteAt(file, tablePosition, [&] { WriteBlock(file, rowCounts); });
  // Counts up to the current position, which must therefore be the end of the rows again after the
  // table is filled in.
  return BytesSince(file, start);
}

uint32_t WriteEmptyChannel(CFileDisk& file) {
  WriteCompression(file, Compression::Raw);
  return sizeof(Compression);
}

}  // namespace stratify
