#pragma once

#include <string_view>

#include "common/byte_reader.h"
#include "psd/document_info.h"
#include "psd/file_section.h"
#include "psd/working_layer.h"

namespace stratify {

// What a block of additional layer information holds.
enum class LayerInfoKey {
  Other,
  Levels,
  Curves,
  Brightness,
  ColourBalance,
  OldHueSaturation,
  HueSaturation,
  SelectiveColour,
  Threshold,
  Invert,
  Posterise,
  ChannelMixer,
  UnicodeName,
  LegacyTypeTool,
  TypeTool,
  LayerEffects,
  LayerId,
  ObjectEffects,
  SolidColour = 29,
};

LayerInfoKey ParseLayerInfoKey(std::string_view key);

// Reads the next layer record, and warns in `info` of its effects. Throws ErrInvalidPsd when it is
// none or runs past `section`.
WorkingLayer ReadWorkingLayer(FileSection& section, PsdDocumentInfo& info);

// Takes the section type and the Unicode name from a layer's blocks of additional information.
void ReadLayerExtraInfo(WorkingLayer& layer, ByteReader blocks);

}  // namespace stratify
