#include "psd/layer_section_reader.h"

#include <cstdlib>
#include <utility>

#include "psd/channel_reader.h"
#include "psd/format.h"
#include "psd/group_paths.h"
#include "psd/layer_reader.h"
#include "psd/text/block_keys.h"
#include "psd/text/type_tool_reader.h"

namespace stratify {
namespace {

constexpr std::string_view kLayersKey = "Layr";
constexpr std::string_view kLayers16Key = "Lr16";
constexpr std::string_view kWideBlockSignature = "8B64";
constexpr uint32_t kKeySize = 4;
constexpr std::string_view kFiller("\0", 1);

// Nothing when the layer information is empty. Its length is not relied on further: the end of the
// section is the limit. The sign of the count is about the composite image.
std::optional<size_t> ReadLayerCount(FileSection& section) {
  if (section.U32() == 0) return std::nullopt;
  return std::abs(static_cast<int16_t>(section.U16()));
}

// Moves to the length of the first block of additional information with `key`, which is the
// length of its data. False when the blocks end, or stop making sense, before there is one.
bool FindBlock(FileSection& blocks, std::string_view key) {
  for (;;) {
    for (int i = 0; i < kMaxBlockFiller && blocks.StartsWith(kFiller); ++i) blocks.Skip(1);
    if (blocks.Remaining() < kBlockHeaderSize) return false;
    if (!blocks.StartsWith(kBlockSignature) && !blocks.StartsWith(kWideBlockSignature)) {
      return false;
    }
    blocks.Skip(kKeySize);
    const bool found = blocks.StartsWith(key);
    blocks.Skip(kKeySize);
    if (found) return true;
    const uint32_t length = blocks.U32();
    if (length > blocks.Remaining()) return false;
    blocks.Skip(length);
  }
}

// Moves past the section's own layer information and the global layer mask information, to the
// blocks that follow them. False when they run past the section.
bool SkipToSectionBlocks(FileSection& section) {
  for (int part = 0; part < 2; ++part) {
    if (section.Remaining() < sizeof(uint32_t)) return false;
    const uint32_t length = section.U32();
    if (length > section.Remaining()) return false;
    section.Skip(length);
  }
  return true;
}

// Moves to the length of the layer information. Of a 16-bit document it may stand in a block after
// the section's own, which is then empty; and a few writers begin the section with blocks.
void FindLayerInfo(FileSection& section, uint16_t depth) {
  const std::string_view key = depth == 16 ? kLayers16Key : kLayersKey;
  if (section.StartsWith(kBlockSignature)) {
    if (!FindBlock(section, key)) throw CBException(ErrInvalidPsd);
    return;
  }
  if (depth != 16) return;
  FileSection own = section;
  if (ReadLayerCount(own).value_or(0) > 0) return;
  FileSection blocks = section;
  if (SkipToSectionBlocks(blocks) && FindBlock(blocks, key)) section = blocks;
}

std::vector<WorkingLayer> ReadWorkingLayers(FileSection& section, uint16_t depth,
                                            const LayerResources& resources,
                                            PsdDocumentInfo& info) {
  FileSection start = section;
  FindLayerInfo(section, depth);
  const std::optional count = ReadLayerCount(section);
  if (!count) {
    if (ReadLayerCount(start) > 1u) throw CBException(ErrInvalidPsd);
    return {};
  }
  if (resources.groupIdCount && resources.groupIdCount != count) throw CBException(ErrInvalidPsd);

  std::vector<WorkingLayer> layers;
  while (layers.size() < *count) layers.push_back(ReadWorkingLayer(section, info));
  return layers;
}

// A missing colour channel leaves the rest of a document worth having; a failure of any other
// kind, met later, must not hide behind it.
bool Outweighs(BErrorCode error, BErrorCode earlier) {
  return earlier == ErrNone || (earlier == ErrInvalidParameter && error != ErrNone);
}

// A layer whose channels cannot be decoded goes without bitmaps; the others keep theirs, since each
// layer's channel data stand on their own. Answers the first failure of another kind than a missing
// colour channel, or else the first of those.
BErrorCode ReadBlendsAndBitmaps(std::span<WorkingLayer> layers, ChannelReader channels,
                                PsdDocumentInfo& info) {
  BErrorCode firstError = ErrNone;
  for (WorkingLayer& layer : layers) {
    if (ParseBlendModeKey(layer.blendKey, layer.record.blendMode) != ErrNone) {
      AddWarning(info, ErrUnsupportedFeatures);
    }
    const BErrorCode error = ErrorCodeOf([&] { channels.ReadLayerChannels(layer); });
    if (Outweighs(error, firstError)) firstError = error;
  }
  return firstError;
}

PsdLayerRecord FinishRecord(WorkingLayer& layer, const PsdHeader& header,
                            const PsdDocumentInfo& info) {
  PsdLayerRecord record = std::move(layer.record);
  record.layerRect = header.Canvas();
  record.cmykSource = header.mode == ColourMode::Cmyk;
  record.greySource = header.mode == ColourMode::Greyscale;
  record.indexedSource = header.mode == ColourMode::Indexed;
  record.resolution = LayerResolution(info);
  record.sectionType = layer.sectionType;
  if (layer.firstKey == kTypeToolKey) record.engineData = std::move(layer.textBlock);
  if (layer.firstKey == kLegacyTypeToolKey && !layer.textBlock.empty()) {
    ThrowIfError(ReadTypeToolText(layer.textBlock, record.textRecord));
  }
  return record;
}

void ReadLayerAndMaskInfo(FileSection section, const PsdHeader& header,
                          std::span<const uint8_t> colourModeData, const LayerResources& resources,
                          PsdDocumentInfo& info, std::vector<PsdLayerRecord>& records) {
  std::vector layers = ReadWorkingLayers(section, header.depth, resources, info);
  const BErrorCode bitmapError =
      ReadBlendsAndBitmaps(layers, ChannelReader(section, header, colourModeData), info);
  BuildLayerGroupPaths(layers);

  records.resize(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    records[i] = FinishRecord(layers[i], header, info);
    records[i].locked = i == resources.targetLayer;
  }
  ThrowIfError(bitmapError);
}

}  // namespace

void ReadLayerInfo(FileSection& file, const PsdHeader& header,
                   std::span<const uint8_t> colourModeData, const LayerResources& resources,
                   PsdDocumentInfo& info, std::vector<PsdLayerRecord>& records) {
  const FileSection section = SkipLengthBlock(file);
  if (section.Remaining() > 0) {
    ReadLayerAndMaskInfo(section, header, colourModeData, resources, info, records);
  }
}

}  // namespace stratify
