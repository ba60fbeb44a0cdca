/*
 * Decodes the composite image into one bitmap, channel after channel and row after row. The
 * settings and the amount of data are checked before the bitmap is made. A single buffered reader
 * then serves all rows, because its buffer can hold the start of the next row or channel.
 */
#include "psd/composite_reader.h"

#include <algorithm>
#include <vector>

#include "common/byte_reader.h"
#include "psd/pack_bits_reader.h"
#include "psd/pixel_layout.h"

namespace stratify {
namespace {

// The rest of the file, a piece at a time.
class BufferedReader {
 public:
  explicit BufferedReader(FileSection file) : file_(file) {}

  uint8_t ReadBufferedByte() { return Refilled().U8(); }

  void Read(std::span<uint8_t> bytes) {
    for (auto out = bytes.begin(); out != bytes.end();) {
      out = std::ranges::copy(Refilled().TakeUpTo(bytes.end() - out), out).out;
    }
  }

 private:
  ByteReader& Refilled() {
    if (unread_.AtEnd()) {
      // With nothing left it still asks for 1 byte, so that the read fails instead of leaving Read
      // to loop on an empty buffer.
      buffer_ = file_.Read(std::clamp<uint32_t>(file_.Remaining(), 1, kReadBufferSize));
      unread_ = ByteReader(buffer_);
    }
    return unread_;
  }

  FileSection file_;
  std::vector<uint8_t> buffer_;
  // Views `buffer_`, so it must be declared after it and renewed with each refill.
  ByteReader unread_{buffer_};
};

// What a run has beyond the end of the row is dropped.
void ReadRleRow(BufferedReader& runs, std::span<uint8_t> row) {
  while (!row.empty()) {
    const PackBitsRun run(runs.ReadBufferedByte());
    const std::span part = row.first(std::min(run.length, row.size()));
    if (run.literal) {
      runs.Read(part);
      // The surplus must still be read: with 3 bytes of row left and a literal run of 5, 2 are
      // discarded, or they would be taken for the next run's header.
      for (size_t i = part.size(); i < run.length; ++i) runs.ReadBufferedByte();
    } else {
      std::ranges::fill(part, runs.ReadBufferedByte());
    }
    row = row.subspan(part.size());
  }
}

}  // namespace

DibPtr ReadCompositeImage(FileSection file, const PsdHeader& header,
                          std::span<const uint8_t> colourModeData) {
  const bool isRle = ParseCompression(file.U16()) == Compression::Rle;
  if (header.mode == ColourMode::Bitmap && header.depth != 1) {
    throw CBException(ErrUnsupportedChannels);
  }
  if (header.Canvas().IsEmpty()) throw CBException(ErrInvalidParameter);
  const PixelLayout layout(header.mode, header.depth, header.width, header.height);

  // The sizes are not needed, as each row ends when it is full.
  if (isRle) file.Skip(uint64_t{header.channels} * header.height * sizeof(uint16_t));  // row sizes
  // The most that the remaining bytes could expand to; a file too short even for that is refused
  // before memory is spent on the bitmap.
  const uint64_t available = file.Remaining() * (isRle ? kMaxPackBitsExpansion : 1);
  if (available < layout.FileChannelBytes() * layout.Channels()) throw CBException(ErrFileRead);

  DibPtr bitmap = layout.MakeBitmap();
  if (header.mode == ColourMode::Indexed && header.depth != 1) {
    FillColourTable(bitmap->ColourTable(), colourModeData);
  }
  BufferedReader rows(file);
  std::vector<uint8_t> row(layout.FileRowBytes());
  for (int channel = 0; channel < layout.Channels(); ++channel) {
    for (int32_t y = 0; y < layout.Height(); ++y) {
      isRle ? ReadRleRow(rows, row) : rows.Read(row);
      layout.StoreRow(row, channel, y, *bitmap);
    }
  }
  return bitmap;
}

}  // namespace stratify
