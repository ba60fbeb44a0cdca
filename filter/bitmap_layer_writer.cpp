#include "filter/bitmap_layer_writer.h"

#include "filter/png_encoder.h"
#include "filter/transparency_type.h"
#include "native/conversion_dpi.h"

namespace stratify {
namespace {

// What these mean is the host's affair.
constexpr uint8_t kBitmapProperties[] = {1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kTransparencyRange[] = {0, 255};
constexpr int32_t kObjectValue = 72;

// A point of the canvas on the page, whose y points up.
Coord OnPage(int32_t x, int32_t y, const Rect& canvas) {
  return {FitOrThrow(PixelsToWholeMillipoints(x)),
          FitOrThrow(PixelsToWholeMillipoints(int64_t{canvas.bottom} - y))};
}

void RequireEncoded(bool encoded) {
  if (!encoded) throw CBException(ErrInvalidParameter);
}

// A stream that takes the bytes of a PNG into the record that they end, and does nothing else.
class TailFile final : public vcFile {
 public:
  explicit TailFile(RecordTail& tail) : tail_(tail) {}

  void Write(const void* data, uint32_t length) override {
    tail_.Write({static_cast<const uint8_t*>(data), length});
  }
  void Flush() override {}

  void Open(OpenMode) override { Refuse(); }
  uint32_t Read(void*, uint32_t, bool) override { Refuse(); }
  void Close() override { Refuse(); }
  void Remove() override { Refuse(); }
  bool IsEOF() override { Refuse(); }
  int32_t GetSize() override { Refuse(); }
  int32_t Seek(int32_t, SeekOrigin) override { Refuse(); }
  const char* GetName() const override { return ""; }

 private:
  [[noreturn]] static void Refuse() { throw CBException(ErrInvalidState); }

  RecordTail& tail_;
};

}  // namespace

struct BitmapLayerWriter::Corners {
  Corners(const Rect& rect, const Rect& canvas)
      : topLeft(OnPage(rect.left, rect.top, canvas)),
        bottomRight(OnPage(rect.right, rect.bottom, canvas)) {}

  Coord topLeft;
  Coord bottomRight;
  Coord topRight{bottomRight.x, topLeft.y};
  Coord bottomLeft{topLeft.x, bottomRight.y};
};

void BitmapLayerWriter::Write(PsdLayerRecord& layer, std::u16string_view bitmapName) {
  const Corners corners(layer.placement, layer.layerRect);
  const Reference colours = WriteColours(layer, bitmapName);
  // Four inks leave a PNG no room for alpha.
  std::optional<Reference> transparency;
  if (layer.cmykSource && layer.transparencyDib) {
    transparency = WriteTransparency(*layer.transparencyDib, bitmapName);
  }
  writer_.Write(TagBitmapObject, corners.topLeft, corners.topRight, corners.bottomRight,
                corners.bottomLeft, colours);
  writer_.Down();
  WriteAttributes(layer, corners, transparency);
  writer_.Up();
}

Reference BitmapLayerWriter::WriteProfile() {
  if (!profile_.IsEmpty() && profileBytes_ < kMaxProfileBytes) {
    lastProfile_ = {writer_.Write(TagIccProfile, InPlace{profile_.Data()})};
    profileBytes_ += profile_.Data().size();
  }
  return lastProfile_;
}

Reference BitmapLayerWriter::WriteColours(const PsdLayerRecord& layer, std::u16string_view name) {
  if (layer.transparencyDib && !layer.cmykSource) {
    return WriteProperties(WriteStoredPng(layer, name));
  }
  png_.Clear();
  RequireEncoded(
      EncodeDibToPng(png_, *layer.colourDib, {.allFilters = true, .cmyk = layer.cmykSource}));
  const Reference profile = WriteProfile();
  return WriteProperties(
      layer.cmykSource ? writer_.Write(TagBitmapPngWithProfile, Utf16Name{name}, profile,
                                       InPlace{png_.Contents()})
                       : writer_.Write(TagBitmapPng, Utf16Name{name}, InPlace{png_.Contents()}));
}

// The size of a stored PNG is known before its first byte, so it goes to the stream as it is made.
int32_t BitmapLayerWriter::WriteStoredPng(const PsdLayerRecord& layer, std::u16string_view name) {
  const PackedDib* transparency = layer.transparencyDib.get();
  const uint64_t size = StoredPngSize(*layer.colourDib, transparency);
  RequireEncoded(size != 0);
  WriteProfile();
  RecordTail png = writer_.Begin(TagBitmapPng, size, Utf16Name{name});
  if (png.Number() == 0) return 0;  // Too large for a stream, which then does not finish.
  TailFile file(png);
  RequireEncoded(EncodeDibAlphaToPng(file, *layer.colourDib, transparency,
                                     {.invertAlpha = invertAlpha_, .fast = true}));
  // The record has lost its end, or would have taken the next record's start.
  if (!png.Close()) throw CBException(ErrInvalidParameter);
  return png.Number();
}

Reference BitmapLayerWriter::WriteTransparency(PackedDib& transparency, std::u16string_view name) {
  ThrowIfError(InvertDib(transparency).Check());
  png_.Clear();
  RequireEncoded(EncodeDibToPng(png_, transparency, {.allFilters = true}));
  return WriteProperties(writer_.Write(TagBitmapPng, Utf16Name{name}, InPlace{png_.Contents()}));
}

// Answers the reference to the bitmap.
Reference BitmapLayerWriter::WriteProperties(int32_t bitmap) {
  writer_.Write(TagBitmapProperties, Reference{bitmap}, kBitmapProperties);
  return {bitmap};
}

void BitmapLayerWriter::WriteAttributes(const PsdLayerRecord& layer, const Corners& corners,
                                        std::optional<Reference> transparency) {
  const auto type = static_cast<uint8_t>(BlendToTransparencyType(layer.blendMode));
  if (layer.blendMode != BlendMode::Normal || layer.opacity < kOpaque) {
    writer_.Write(TagFlatTransparency, static_cast<uint8_t>(kOpaque - layer.opacity), type);
  }
  if (transparency) {
    writer_.Write(TagBitmapTransparency, corners.bottomLeft, corners.bottomRight, corners.topLeft,
                  kTransparencyRange, type, *transparency, 0.0, 0.0);
  }
  writer_.Write(TagObjectValue, kObjectValue);
  if (!transparency) writer_.Write(TagBitmapUnmasked);
  writer_.Write(TagAttributesEnd);
}

}  // namespace stratify
