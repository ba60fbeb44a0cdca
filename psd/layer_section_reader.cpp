#include "psd/layer_section_reader.h"

#include <cstdlib>
#include <utility>

#include "psd/channel_reader.h"
#include "psd/group_paths.h"
#include "psd/layer_reader.h"
#include "psd/text/block_keys.h"
#include "psd/text/type_tool_reader.h"

namespace stratify {
namespace {

constexpr std::string_view kLayersKey = "Layr";
constexpr std::string_view kLayers16Key = "Lr16";

// Moves to the layer information, which may stand in a block further on.
void FindLayerInfo(FileSection& section, uint16_t depth) {
  if (depth == 16) {
    section.SkipPast(kLayers16Key);
  } else if (section.StartsWith(kBlockSignature) && !section.SkipPast(kLayersKey)) {
    throw CBException(ErrInvalidPsd);
  }
}

// Nothing when the layer information is empty. Its length is not relied on further: the end of the
// section is the limit. The sign of the count is about the composite image.
std::optional<size_t> ReadLayerCount(FileSection& section) {
  if (section.U32() == 0) return std::nullopt;
  return std::abs(static_cast<int16_t>(section.U16()));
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

void ReadBlendsAndBitmaps(std::span<WorkingLayer> layers, ChannelReader channels,
                          PsdDocumentInfo& info) {
  for (WorkingLayer& layer : layers) {
    if (ParseBlendModeKey(layer.blendKey, layer.record.blendMode) != ErrNone) {
      AddWarning(info, ErrUnsupportedFeatures);
    }
    channels.ReadLayerChannels(layer);
  }
}

PsdLayerRecord FinishRecord(WorkingLayer& layer, const PsdHeader& header,
                            const PsdDocumentInfo& info) {
  PsdLayerRecord record = std::move(layer.record);
  record.layerRect = header.Canvas();
  record.cmykSource = header.mode == ColourMode::Cmyk;
  record.greySource = header.mode == ColourMode::Greyscale;
  record.resolution = LayerResolution(info);
  if (layer.firstKey == kTypeToolKey) record.engineData = std::move(layer.textBlock);
  if (layer.firstKey == kLegacyTypeToolKey && !layer.textBlock.empty()) {
    ThrowIfError(ReadTypeToolText(layer.textBlock, record.textRecord));
  }
  return record;
}

void ReadLayerAndMaskInfo(FileSection section, const PsdHeader& header,
                          const LayerResources& resources, PsdDocumentInfo& info,
                          std::vector<PsdLayerRecord>& records) {
  std::vector layers = ReadWorkingLayers(section, header.depth, resources, info);
  const BErrorCode bitmapError =
      ErrorCodeOf([&] { ReadBlendsAndBitmaps(layers, ChannelReader(section, header), info); });
  BuildLayerGroupPaths(layers);

  records.resize(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    records[i] = FinishRecord(layers[i], header, info);
    records[i].locked = i == resources.targetLayer;
  }
  ThrowIfError(bitmapError);
}

}  // namespace

void ReadLayerInfo(FileSection& file, const PsdHeader& header, const LayerResources& resources,
                   PsdDocumentInfo& info, std::vector<PsdLayerRecord>& records) {
  const FileSection section = SkipLengthBlock(file);
  if (section.Remaining() > 0) ReadLayerAndMaskInfo(section, header, resources, info, records);
}

}  // namespace stratify
