/*
 * Builds a PSD document from a list of layers, section by section in the order of the format.
 * DescribeDocument checks the layers and derives the document info; the header, the resources and
 * the composite image all take their numbers from it, so that they agree. A failure below
 * WritePsdFile travels as an exception, which ErrorCodeOf there turns into a code. The data go to
 * a temporary file, and the target is replaced by Commit after the document is complete.
 */
#include "psd/writer.h"

#include <utility>

#include "common/file_disk.h"
#include "platform/files.h"
#include "psd/channel_writer.h"
#include "psd/document_info.h"
#include "psd/format.h"
#include "psd/layer_writer.h"
#include "psd/resource_writer.h"

namespace stratify {
namespace {

constexpr uint16_t kRgbBitsPerPixel = 24;
constexpr uint8_t kWhite = 255;

// The file being written, and the form of its image.
struct PsdOutputState {
  // The state does not own the file, which must outlive it.
  CFileDisk& file;
  ColourMode colourMode;
  uint16_t depth;  // Bits per channel.
  uint16_t channelCount;
  uint32_t height;
  uint32_t width;
};

// For the failures that the user is told of at once.
BErrorCode Shown(BErrorCode code) {
  if (code != ErrNone) ShowWarning(code);
  return code;
}

PsdDocumentInfo DescribeDocument(const PsdFileContext& context) {
  const auto layers = context.layers;
  // The first test guards front() below, the second the narrowing of the count to 16 bits.
  if (layers.empty() || layers.size() > kMaxPsdLayerRecords) throw CBException(ErrInvalidParameter);
  const Rect& canvas = layers.front().layerRect;
  // A negative extent would wrap to a huge unsigned one in the casts below.
  if (!std::in_range<uint32_t>(canvas.Width()) || !std::in_range<uint32_t>(canvas.Height())) {
    throw CBException(ErrInvalidParameter);
  }

  PsdDocumentInfo info;
  info.height = static_cast<uint32_t>(canvas.Height());
  info.width = static_cast<uint32_t>(canvas.Width());
  info.resolution = layers.front().resolution;
  info.resolutionUnit = PsdDocumentInfo::kPerInch;
  info.depth = kRgbBitsPerPixel;
  info.paletteColours = 1u << kRgbBitsPerPixel;
  info.layerCount = static_cast<uint16_t>(layers.size());
  for (uint32_t i = 0; i < info.layerCount; ++i) {
    // A later index overwrites an earlier one, so the topmost of several locked layers becomes the
    // target.
    if (layers[i].locked) info.targetLayer = i;
  }
  info.hasThumbnail = true;
  info.thumbnail = context.thumbnail;
  return info;
}

PsdOutputState PrepareWriterState(CFileDisk& file, const PsdDocumentInfo& info) {
  // 24 bits over three channels give a depth of 8.
  return {.file = file,
          .colourMode = ColourMode::Rgb,
          .depth = static_cast<uint16_t>(info.depth / kRgbChannels),
          .channelCount = static_cast<uint16_t>(kRgbChannels + info.extraChannels),
          .height = info.height,
          .width = info.width};
}

void WritePsdHeader(const PsdOutputState& state) {
  vcFile& file = state.file;
  file.WriteText(kPsdSignature);
  file.WriteInt16(kPsdVersion, kBigEndian);
  file.WriteZeros(kReservedHeaderBytes);
  file.WriteInt16(state.channelCount, kBigEndian);
  file.WriteInt32(state.height, kBigEndian);
  file.WriteInt32(state.width, kBigEndian);
  file.WriteInt16(state.depth, kBigEndian);
  file.WriteInt16(static_cast<uint16_t>(state.colourMode), kBigEndian);
}

// An RGB document has none.
void WriteColourModeData(const PsdOutputState& state) { state.file.WriteInt32(0, kBigEndian); }

void WriteCompositeImage(const PsdOutputState& state) {
  // The channels of the composite lie one after another, so a single image of channelCount times
  // the height stands for them. The product is taken in 64 bits, as it may not fit 32.
  FilledImage white;
  ThrowIfError(Shown(ErrorCodeOf([&] {
    white = MakeFilledImage(state.width, int64_t{state.height} * state.channelCount, kWhite);
  })));
  WriteFilledImage(state.file, white);
}

void WritePsdDocument(const PsdFileContext& context) {
  const PsdDocumentInfo info = DescribeDocument(context);
  const PsdOutputState state = PrepareWriterState(context.file, info);
  WritePsdHeader(state);
  WriteColourModeData(state);
  WriteImageResources(context.file, info);
  WriteLayerAndMaskInfo(context.file, context.layers);
  WriteCompositeImage(state);
  // Closing flushes what is still buffered, and a full disk may show itself no earlier, so the
  // error is asked for afterwards. The throw keeps WritePsdFile from reaching Commit.
  context.file.Close();
  ThrowIfError(context.file.FirstError());
}

}  // namespace

BErrorCode WritePsdFile(const std::u16string& path, std::span<const PsdLayerRecord> layers,
                        std::span<const uint8_t> thumbnail) {
  return ErrorCodeOf([&] {
    FileReplacement replacement;
    StdioFile temporary = replacement.Begin(path);
    if (!temporary) return Shown(ErrFileCreate);
    CFileDisk file(std::move(temporary), OpenMode::Create);
    WritePsdDocument({file, layers, thumbnail});
    return replacement.Commit() ? ErrNone : Shown(ErrFileCreate);
  });
}

}  // namespace stratify
