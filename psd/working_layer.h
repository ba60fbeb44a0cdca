#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/rect.h"
#include "psd/format.h"
#include "psd/layer_record.h"

namespace stratify {

struct LayerMaskData {
  Rect rect{};
  uint8_t defaultColour = kOpaque;  // A mask that nothing describes hides nothing.
  bool switchedOff = false;
};

// One layer while the layer section is read: its record so far, and what the file says besides.
struct WorkingLayer {
  PsdLayerRecord record{};
  std::vector<ChannelEntry> channels{};
  LayerMaskData mask{};
  std::string blendKey{};
  SectionType sectionType = SectionType::None;

  // The first block of additional information. Its data are kept for a text layer only.
  std::string firstKey{};
  std::vector<uint8_t> textBlock{};
};

}  // namespace stratify
