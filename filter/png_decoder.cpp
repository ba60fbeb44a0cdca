#include "filter/png_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/deflate_limit.h"
#include "filter/png_context.h"
#include "filter/png_rows.h"

namespace stratify {
namespace {

uint32_t BytesLeft(vcFile& stream) {
  const int32_t position = stream.Position();
  const int32_t end = stream.Seek(0, SeekOrigin::End);
  stream.Seek(position, SeekOrigin::Start);
  return static_cast<uint32_t>(std::max(end - position, 0));
}

class PngDecoder {
 public:
  explicit PngDecoder(vcFile& stream)
      : stream_(stream), context_(stream, PngContext::Direction::Read) {}

  std::optional<DecodedPng> Decode() {
    if (!context_.Run([&] { ReadHeader(); }) || !DataCanFillImage()) return std::nullopt;
    if (!context_.Run([&] { ChooseRows(); })) return std::nullopt;
    MakeBitmaps();
    if (!context_.Run([&] { ReadRows(); })) return std::nullopt;
    return DecodedPng{std::move(bitmap_), channels_};
  }

 private:
  void ReadHeader() {
    // Chunks that do not make up the image are stepped over, however large, and never unpacked.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png_, 0);
    png_read_info(png_, info_);

    width_ = static_cast<int32_t>(png_get_image_width(png_, info_));
    height_ = static_cast<int32_t>(png_get_image_height(png_, info_));
    channels_ = png_get_channels(png_, info_);
    sampleDepth_ = png_get_bit_depth(png_, info_);
    interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
  }

  bool DataCanFillImage() {
    return png_get_rowbytes(png_, info_) <= MaxInflatedSize(BytesLeft(stream_)) / height_;
  }

  // The alpha of a tRNS chunk, for palette entries or for a key colour, means what an alpha channel
  // does: the library makes one of it, and the image comes in as one with alpha.
  void ChooseRows() {
    if (png_get_valid(png_, info_, PNG_INFO_tRNS)) {
      png_set_tRNS_to_alpha(png_);
    } else if (sampleDepth_ == 2) {
      png_set_packing(png_);
    }
    if (sampleDepth_ == 16) png_set_strip_16(png_);
    passes_ = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    rowChannels_ = png_get_channels(png_, info_);
    pixelDepth_ = rowChannels_ * png_get_bit_depth(png_, info_);
  }

  void MakeBitmaps() {
    const bool hasAlpha = rowChannels_ % 2 == 0;
    bitmap_.colour = MakeDib(width_, height_, pixelDepth_ == 4 ? 24 : pixelDepth_ - 8 * hasAlpha);
    if (hasAlpha) bitmap_.transparency = MakeDib(width_, height_, 8);
    if (rowChannels_ == 1) {
      FillPalette(pixelDepth_ == 4 ? palette4_ : bitmap_.colour->ColourTable());
    }
    // Each pass of an interlaced file adds to the rows that the earlier ones left.
    ThrowIfError(CreateFilledDib(fileRows_, width_, interlaced_ ? height_ : 1, pixelDepth_, 0));
  }

  void FillPalette(std::span<DibColour> table) const {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png_, info_, &palette, &count)) {
      for (int i = 0; i < std::min<int>(count, table.size()); ++i) {
        table[i] = {palette[i].blue, palette[i].green, palette[i].red};
      }
    } else if (sampleDepth_ < 8) {
      FillGreyRamp(table.first(size_t{1} << sampleDepth_));
    }
  }

  void ReadRows() {
    // The library would let a wrong checksum after the last row pass with a warning.
    png_set_benign_errors(png_, false);
    for (int pass = 1; pass <= passes_; ++pass) {
      for (int32_t y = 0; y < height_; ++y) {
        const std::span row = fileRows_->Row(interlaced_ ? y : 0);
        png_read_row(png_, row.data(), nullptr);
        if (pass == passes_) StoreRow(row, y);
      }
    }
    png_set_benign_errors(png_, true);
    png_read_end(png_, nullptr);
  }

  void StoreRow(std::span<const uint8_t> row, int32_t y) {
    uint8_t* colour = bitmap_.colour->Row(y).data();
    switch (pixelDepth_) {
      case 4:
        return PngPalette4ToBgrRow(colour, row.data(), palette4_.data(), width_);
      case 16:
        return PngGreyAlphaToRows(colour, bitmap_.transparency->Row(y).data(), row.data(), width_);
      case 24:
        return PngRgbToBgrRow(colour, row.data(), width_);
      case 32:
        return PngRgbaToBgrRow(colour, bitmap_.transparency->Row(y).data(), row.data(), width_);
      default:
        std::ranges::copy(row, colour);
    }
  }

  vcFile& stream_;
  PngContext context_;
  const png_structp png_ = context_.Png();
  const png_infop info_ = context_.Info();

  int32_t width_ = 0;
  int32_t height_ = 0;
  int channels_ = 0;     // In the file.
  int sampleDepth_ = 0;  // In the file.
  int rowChannels_ = 0;  // In the rows that the library delivers.
  int pixelDepth_ = 0;   // In the rows that the library delivers.
  bool interlaced_ = false;
  int passes_ = 1;

  std::array<DibColour, 16> palette4_;
  DibPtr fileRows_;
  PngBitmap bitmap_;
};

}  // namespace

std::optional<DecodedPng> DecodePngToDib(vcFile& stream) { return PngDecoder(stream).Decode(); }

std::optional<PngBitmap> DecodePngBitmap(vcFile& stream) {
  std::optional decoded = DecodePngToDib(stream);
  if (!decoded) return std::nullopt;
  return std::move(decoded->bitmap);
}

}  // namespace stratify
