#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/packed_dib.h"
#include "common/rect.h"
#include "psd/blend_mode.h"
#include "psd/text/layer_text_record.h"

namespace stratify {

enum class LayerKind : int32_t {
  Background = 0,  // Made from the composite image of a file without layers.
  Pixel = 1,       // Group records and layers whose content is not understood, too.
  NoContent = 2,
  Text = 4,
};

enum class SectionType : int32_t { None, OpenGroup, ClosedGroup, GroupEnd };

inline constexpr uint8_t kOpaque = 255;
inline constexpr size_t kMaxLayerNameUnits = 2047;
inline constexpr char16_t kGroupSeparator = u'\\';

// One layer, as the reader makes it and the writer takes it.
struct PsdLayerRecord {
  Rect layerRect{};  // The document's canvas.

  DibPtr colourDib{};
  Rect placement{};          // Where `colourDib` and `transparencyDib` lie on the canvas.
  DibPtr transparencyDib{};  // 8-bit, 255 is opaque.

  DibPtr maskDib{};         // 8-bit, 255 is shown.
  uint8_t maskDefault = 0;  // The mask's value outside `maskRect`.
  Rect maskRect{};

  // The names of the enclosing groups, outermost first, each followed by one backslash, then the
  // layer's own. A backslash inside a name is doubled. The writer takes it as it stands.
  std::u16string name{};

  uint8_t opacity = 0;
  BlendMode blendMode = BlendMode::Normal;
  bool cmykSource = false;  // `colourDib` holds cyan, magenta, yellow and black.
  bool greySource = false;
  // `colourDib` holds the colours of an indexed document's table, which no profile changes.
  bool indexedSource = false;
  LayerKind kind = LayerKind::Background;

  LayerTextRecord textRecord{};

  // From the reader, the data of the layer's 'TySh' block. For the writer, the EngineData alone.
  std::vector<uint8_t> engineData{};

  // Whether the record opens or closes a group. The reader folds the groups into `name` besides.
  SectionType sectionType = SectionType::None;
  bool hidden = false;
  bool visible = false;    // The host's flag; only `hidden` decides anything.
  bool locked = false;     // In a PSD file: the target layer.
  int32_t resolution = 0;  // Dots per inch; 0 when not known.
};

}  // namespace stratify
