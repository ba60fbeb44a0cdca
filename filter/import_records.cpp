/*
 * Writes an imported document as the host's records: a file header, then a document, a spread
 * group and a spread that holds the layers. WriteDocumentTree takes the layers in the order given,
 * tries each for text first, and falls back on its bitmap when the text cannot be read. The
 * helpers share one RecordWriter, so a level opened with Down needs its Up later on. ConversionDpi
 * has to be settled before the tree is written, because the tree records it as the document's
 * resolution.
 */
#include "filter/import_records.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "common/byte_reader.h"
#include "filter/bitmap_layer_writer.h"
#include "filter/layer_details.h"
#include "native/conversion_dpi.h"
#include "platform/unicode.h"
#include "psd/LegacyTextTool/legacy_import.h"
#include "psd/Type6TextTool/type6_import.h"

namespace stratify {
namespace {

constexpr std::string_view kFileType = "WZN";
constexpr std::string_view kProducer = "Stratify";
constexpr std::string_view kProducerVersion = "0.01";
constexpr size_t kMaxBitmapNameUnits = 259;

// What these mean is the host's affair.
constexpr uint32_t kHeaderValue = 123;
constexpr Reference kSpreadDefaults[] = {{-13}, {-7}};
constexpr uint32_t kPageOffset = 864000;
constexpr uint8_t kPageFlags = 2;

// Leaves three levels open for the layers, which CloseSpread closes. Both sizes are worked out
// before the first record, so a canvas that does not fit throws with nothing of the tree written.
void OpenSpread(RecordWriter& writer, const Rect& canvas) {
  const int32_t width = FitOrThrow(PixelsToWholeMillipoints(canvas.Width()));
  const int32_t height = FitOrThrow(PixelsToWholeMillipoints(canvas.Height()));
  writer.Write(TagDocument);
  writer.Down();
  writer.Write(TagDocumentResolution, ConversionDpi());
  writer.Write(TagDocumentBounds, Coord{0, 0}, Coord{width, height});
  writer.Write(TagSpreadGroup);
  writer.Down();
  writer.Write(TagSpread);
  writer.Down();
  writer.Write(TagSpreadDefaults, kSpreadDefaults[0], kSpreadDefaults[1]);
  writer.Write(TagPageInfo, width, height, kPageOffset, uint32_t{0}, kPageFlags);
}

void CloseSpread(RecordWriter& writer) {
  writer.Up();  // spread
  writer.Up();  // spread group
  writer.Up();  // document
}

bool HasBitmap(const PsdLayerRecord& layer) {
  const int bitCount = layer.colourDib ? layer.colourDib->BitCount() : 0;
  return bitCount == 8 || bitCount == 24 || bitCount == 32;
}

// The text of a layer, read before any of the layer's records is written. The host renders it, so
// it needs no pixels: exported text layers have none.
class LayerText {
 public:
  explicit LayerText(const PsdLayerRecord& layer)
      : legacy_(layer.textRecord.version == LayerTextRecord::kVersion) {
    // A legacy record wins: engine data beside one is not even parsed.
    if (!legacy_ && !layer.engineData.empty()) type6_.emplace(layer);
  }

  bool IsReadable() const {
    return legacy_ || (type6_ && type6_->Result() == Type6ImportResult::Converted);
  }

  void Write(RecordWriter& writer, const PsdLayerRecord& layer) const {
    if (legacy_) {
      ImportLegacyTextLayer(writer, layer);
    } else if (type6_) {
      type6_->Write(writer);
    }
  }

 private:
  bool legacy_;
  std::optional<Type6Story> type6_;
};

// Has to run before the layers are moved from, since it looks for the first bitmap still in place.
// False when no layer has one.
bool FirstLayerIs8Bit(std::span<const PsdLayerRecord> layers) {
  const auto first =
      std::ranges::find_if(layers, [](const auto& layer) { return layer.colourDib != nullptr; });
  return first != layers.end() && first->colourDib->BitCount() == 8;
}

std::u16string WrittenName(const PsdLayerRecord& layer, size_t index) {
  // The number is the record's place in the whole list, skipped group records included: without a
  // name, index 2 becomes "Layer 3".
  if (layer.name.empty()) return Utf8ToUtf16("Layer " + std::to_string(index + 1));
  return std::u16string(CutUtf16(layer.name, kMaxNativeLayerNameUnits));
}

bool BeginsWithBackground(std::u16string_view name) {
  constexpr std::u16string_view kLowerCase = u"background";
  // Setting this bit makes an ASCII capital small: 'B', 0x42, becomes 0x62. A name shorter than
  // the word fails on its length.
  constexpr char16_t kCaseBit = 0x20;
  return std::ranges::equal(name.substr(0, kLowerCase.size()), kLowerCase, {},
                            [](char16_t unit) { return unit | kCaseBit; });
}

std::u16string BitmapName(std::u16string_view documentName, std::u16string_view layerName,
                          size_t layerCount) {
  std::u16string name(documentName);
  // Layer "Sky" of "a.psd" gives "a.psd-Sky"; an only layer called "Background copy" gives plain
  // "a.psd".
  if (layerCount > 1 || !BeginsWithBackground(layerName)) name.append(u"-").append(layerName);
  return std::u16string(CutUtf16(name, kMaxBitmapNameUnits));
}

uint8_t FlagsOf(const PsdLayerRecord& layer) {
  // A visible, unlocked layer gets 4 + 1 = 5, a hidden and locked one 4 + 8 = 12.
  return kLayerImported | (layer.hidden ? 0 : kLayerVisible) | (layer.locked ? kLayerLocked : 0);
}

}  // namespace

bool WriteFileHeader(RecordWriter& writer) {
  try {
    return writer.Write(TagFileHeader, AsBytes(kFileType), kHeaderValue, uint32_t{0}, uint32_t{0},
                        AsciiName{kProducer}, AsciiName{kProducerVersion}, AsciiName{""}) != 0;
  } catch (const std::bad_alloc&) {
    return false;  // A header that cannot be made is one that cannot be written.
  }
}

void WriteDocumentTree(RecordWriter& writer, const ImportedDocument& document,
                       std::span<PsdLayerRecord> layers) {
  OpenSpread(writer, layers.front().layerRect);
  // The alpha of an 8-bit document goes to the host as it is.
  BitmapLayerWriter bitmaps(writer, document.profile, /*invertAlpha=*/!FirstLayerIs8Bit(layers));
  for (size_t index = 0; index < layers.size(); ++index) {
    // Moved into a local, so that the bitmaps are freed at the end of each turn, also when the
    // layer is skipped.
    PsdLayerRecord layer = std::move(layers[index]);
    if (layer.sectionType != SectionType::None) continue;  // Some programs give these pixels.
    const LayerText text(layer);
    if (!text.IsReadable() && !HasBitmap(layer)) continue;
    const std::u16string name = WrittenName(layer, index);
    writer.Write(TagLayer);
    writer.Down();
    writer.Write(TagLayerDetails, FlagsOf(layer), Utf16Name{name});
    if (text.IsReadable()) {
      text.Write(writer, layer);
    } else if (layer.kind != LayerKind::NoContent) {
      bitmaps.Write(layer, BitmapName(document.name, name, layers.size()));
    }
    writer.Up();
  }
  CloseSpread(writer);
}

}  // namespace stratify
