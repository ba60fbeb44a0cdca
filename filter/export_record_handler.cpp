#include "filter/export_record_handler.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "common/byte_reader.h"
#include "common/file.h"
#include "filter/error_reporting.h"
#include "filter/layer_details.h"
#include "filter/transparency_type.h"
#include "native/conversion_dpi.h"
#include "native/tags.h"
#include "platform/numeric.h"
#include "platform/unicode.h"

namespace stratify {
namespace {

constexpr int kBitmapObjectCorners = 4;

// A bitmap that lies further right or down than this many pixels is placed at 0.
constexpr int64_t kMaxCoordinate = 50000;

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};

// The records whose children an export reads: the document, its spread group, spreads and layers,
// bitmap objects, whose children are their attributes, and stories, whose children go to the text
// builder. Inside the story that it builds the builder says which it reads. A child list that
// follows no record (at the start, or right inside or after one that is read) is read too. The
// children of every other record, known or not, are passed over whole.
constexpr NativeTag kChildrenRead[] = {
    TagUp,    TagDown,         TagDocument,  TagSpreadGroup,     TagSpread,
    TagLayer, TagBitmapObject, TagTextStory, TagTextStoryMatrix,
};

bool ReadsChildren(NativeTag tag) {
  return std::ranges::find(kChildrenRead, tag) != std::end(kChildrenRead);
}

// A longer name is cut.
std::u16string ReadName(BastionFileRecord& record) {
  std::array<char16_t, kMaxNativeLayerNameUnits + 1> units{};
  ReadRecordUtf16String(record, units);
  const std::u16string_view name(units.begin(), std::ranges::find(units, u'\0'));
  return std::u16string(CutUtf16(name, kMaxNativeLayerNameUnits));
}

// The bitmap's name, which no layer takes, stands before the PNG file. Its units may hold the bytes
// of the signature, as 897F 4E50 0047 do. Empty when the name has no zero unit.
std::span<const uint8_t> PngBehindName(std::span<const uint8_t> payload) {
  ByteReader name(payload);
  bool ended = false;
  while (!ended && name.Remaining() >= sizeof(char16_t)) {
    ended = name.LittleEndian<char16_t>() == u'\0';
  }
  if (!ended) return {};
  const std::span<const uint8_t> rest = name.Rest();
  return {std::search(rest.begin(), rest.end(), std::begin(kPngSignature), std::end(kPngSignature)),
          rest.end()};
}

// The PNG file of a bitmap record: the bytes of its head from the signature on, then the tail that
// the record left in the stream, read once and in order. Seeking only tells positions: a read from
// anywhere but where the last one ended delivers nothing.
class RecordPngFile final : public vcFile {
 public:
  RecordPngFile(BastionFileRecord& record, std::span<const uint8_t> head)
      : record_(record),
        head_(head),
        size_(static_cast<int64_t>(head.size()) + record.TailLeft()) {}

  void Open(OpenMode) override {}
  void Write(const void*, uint32_t) override {}
  void Flush() override {}
  void Close() override {}
  void Remove() override {}
  bool IsEOF() override { return read_ == size_; }
  int32_t GetSize() override { return static_cast<int32_t>(size_); }
  const char* GetName() const override { return ""; }

  uint32_t Read(void* buffer, uint32_t length, bool) override {
    if (position_ != read_ || failed_) return 0;
    const int64_t count = std::min<int64_t>(length, size_ - read_);
    const std::span<const uint8_t> head =
        read_ < std::ssize(head_) ? head_.subspan(static_cast<size_t>(read_)) : head_.last(0);
    const int64_t fromHead = std::min<int64_t>(count, std::ssize(head));
    auto* const bytes = static_cast<uint8_t*>(buffer);
    std::copy_n(head.begin(), fromHead, bytes);
    failed_ = !record_.ReadTail({bytes + fromHead, static_cast<size_t>(count - fromHead)});
    const int64_t delivered = failed_ ? fromHead : count;
    read_ = position_ += delivered;
    return static_cast<uint32_t>(delivered);
  }

  int32_t Seek(int32_t offset, SeekOrigin origin) override {
    const int64_t bases[] = {0, position_, size_};
    position_ = std::clamp<int64_t>(bases[static_cast<int>(origin)] + offset, 0, size_);
    return static_cast<int32_t>(position_);
  }

 private:
  BastionFileRecord& record_;
  std::span<const uint8_t> head_;
  int64_t size_;  // At most a record's size.
  int64_t position_ = 0;
  int64_t read_ = 0;
  bool failed_ = false;
};

int32_t ToPixels(double millipoints) { return FitOrThrow(MillipointsToWholePixels(millipoints)); }

int64_t ZeroIfFarOut(int64_t coordinate) { return coordinate > kMaxCoordinate ? 0 : coordinate; }

void OnDocumentResolution(BastionFileRecord& record) {
  const double dpi = FieldOr(record, &CTarnFileRecord::ReadDouble, ConversionDpi());
  // A resolution that is refused must not outlive this export, nor reach its text.
  WholeResolution(dpi);
  ConversionDpi() = dpi;
}

}  // namespace

// A document may keep a resolution that the dialog would not offer, as a file of 1 dpi does, but
// not one that is no resolution at all or that a PSD file cannot state.
int32_t WholeResolution(double dpi) {
  const std::optional<uint16_t> whole = TruncateChecked<uint16_t>(dpi + 0.5);
  if (!whole || *whole == 0) throw CBException(ErrWrongResolution);
  return *whole;
}

HRESULT ExportRecordHandler::OnNativeRecord(BastionFileRecord& record) noexcept {
  try {
    const bool inStory = BuildsText();
    const auto reads = [inStory](NativeTag tag) {
      return inStory ? Type6TextBuilder::Reads(tag) : ReadsChildren(tag);
    };
    if (unreadChildren_.PassesOver(record.GetTag(), reads)) return handlerResult_;
    Dispatch(record);
    if (BuildsText()) textBuilder_.OnRecord(*CurrentLayer(), record);
  } catch (...) {
    handlerResult_ = ReportCurrentException();
  }
  return handlerResult_;
}

void ExportRecordHandler::Dispatch(BastionFileRecord& record) {
  switch (record.GetTag()) {
    case TagDocumentResolution:
      return OnDocumentResolution(record);
    case TagPageInfo:
      return OnPageInfo(record);
    case TagThumbnail:
      return document_.thumbnail.assign(record.GetBuffer().begin(), record.GetBuffer().end());
    case TagLayerDetails:
    case TagLayerDetailsAlt:
    case TagLayerDetails32:
      return OnLayerDetails(record);
    case TagBitmapPng:
      return OnBitmapPng(record);
    case TagBitmapObject:
      return OnBitmapObject(record);
    case TagFlatTransparency:
      return OnFlatTransparency(record);
    case TagTextStory:
    case TagTextStoryMatrix:
      return OnTextStory();
    case TagDown:
      belowBitmapObject_ = bitmapObjectSeen_;
      return;
    case TagUp:
      bitmapObjectSeen_ = belowBitmapObject_ = false;
      return;
    default:
      return;
  }
}

void ExportRecordHandler::OnPageInfo(BastionFileRecord& record) {
  uint32_t millipoints = 0;
  if (record.ReadUInt32(millipoints)) pageWidth_ = ToPixels(millipoints);
  if (record.ReadUInt32(millipoints)) pageHeight_ = ToPixels(millipoints);
  if (int32_t offset = 0; record.ReadInt32(offset)) textBuilder_.SetPageOffset(offset);
}

void ExportRecordHandler::OnLayerDetails(BastionFileRecord& record) {
  if (document_.layers.size() == kMaxExportLayers) throw CBException(ErrTooManyLayers);
  const uint32_t flags = record.GetTag() == TagLayerDetails32
                             ? FieldOr(record, &CTarnFileRecord::ReadUInt32)
                             : FieldOr(record, &CTarnFileRecord::ReadByte);
  const bool visible = flags & kLayerVisible;
  document_.layers.push_back({.layerRect = {0, 0, pageWidth_, pageHeight_},
                              .name = ReadName(record),
                              .opacity = kOpaque,
                              .kind = LayerKind::Pixel,
                              .hidden = !visible,
                              .visible = visible,
                              .locked = (flags & kLayerLocked) != 0});
}

// The PNG file of a large bitmap is read from the stream, where the record left it, so that its
// bytes are not held beside the bitmap that they make.
void ExportRecordHandler::OnBitmapPng(BastionFileRecord& record) {
  const std::span<const uint8_t> png = PngBehindName(record.GetBuffer());
  BitmapEntry& entry = bitmaps_[record.GetRecordNumber()];
  if (png.empty()) return;
  const BErrorCode error = ErrorCodeOf([&] {
    RecordPngFile file(record, png);
    entry.bitmap = DecodePngBitmap(file);
  });
  if (error == ErrOutOfMemory) entry.error = error;
}

// Its attributes count even when it shows a bitmap that the stream never defined.
void ExportRecordHandler::OnBitmapObject(BastionFileRecord& record) {
  PsdLayerRecord* layer = CurrentLayer();
  if (layer && layer->kind == LayerKind::Text) return;
  bitmapObjectSeen_ = true;
  if (!layer) return;
  std::array<Coord, kBitmapObjectCorners> corners{};  // Clockwise from the top left.
  for (Coord& corner : corners) record.ReadCoord(corner);
  const auto found = bitmaps_.find(FieldOr(record, &CTarnFileRecord::ReadInt32));
  if (found == bitmaps_.end()) return;  // The layer keeps its bitmap where it was.
  if (!found->second.bitmap) throw CBException(found->second.error);
  const PngBitmap& bitmap = *found->second.bitmap;

  layer->colourDib = bitmap.colour;
  layer->transparencyDib = bitmap.transparency;
  layer->opacity = kOpaque;
  layer->blendMode = BlendMode::Normal;

  const Rect size{0, 0, bitmap.colour->Width(), bitmap.colour->Height()};
  layer->layerRect = {0, 0, pageWidth_ != 0 ? pageWidth_ : size.right,
                      pageHeight_ != 0 ? pageHeight_ : size.bottom};
  const int64_t left = ToPixels(corners[0].x);
  const int64_t top = int64_t{pageHeight_} - ToPixels(corners[0].y);
  layer->placement = FitOrThrow(size.Moved(ZeroIfFarOut(left), ZeroIfFarOut(top)));
}

void ExportRecordHandler::OnFlatTransparency(BastionFileRecord& record) {
  PsdLayerRecord* layer = CurrentLayer();
  if (!layer || !belowBitmapObject_) return;
  layer->opacity = kOpaque - FieldOr(record, &CTarnFileRecord::ReadByte);
  TransparencyTypeToBlend(FieldOr(record, &CTarnFileRecord::ReadByte), *layer);
}

void ExportRecordHandler::OnTextStory() {
  PsdLayerRecord* layer = CurrentLayer();
  if (!layer || !layer->engineData.empty()) return;
  layer->kind = LayerKind::Text;
  if (!textBuilder_.LoadTemplates()) throw CBException(ErrTextTemplate);
}

ExportedDocument ExportRecordHandler::TakeDocument() {
  if (BuildsText()) textBuilder_.FinishOpenStory(*CurrentLayer());
  return std::move(document_);
}

// A layer keeps its first story only.
bool ExportRecordHandler::BuildsText() {
  const PsdLayerRecord* layer = CurrentLayer();
  return layer && layer->kind == LayerKind::Text && layer->engineData.empty();
}

PsdLayerRecord* ExportRecordHandler::CurrentLayer() {
  return document_.layers.empty() ? nullptr : &document_.layers.back();
}

int32_t NativeRecordCallback(void* context, BastionFileRecord& record) noexcept {
  return context ? static_cast<ExportRecordHandler*>(context)->OnNativeRecord(record) : S_OK;
}

}  // namespace stratify
