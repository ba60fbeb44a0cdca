/*
 * Reads one layer record: rectangle, channel table and blend fields straight from the section,
 * then the extra data, which are loaded whole and walked in memory. Mask data, blending ranges and
 * the ANSI name come first there, and the additional-information blocks fill the rest. Those
 * blocks are walked twice through NextBlock, once for section type and Unicode name and once for
 * the kind of layer. Both functions take the ByteReader by value, so each starts at the first
 * block.
 */
#include "psd/layer_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/code_page.h"
#include "psd/format.h"
#include "psd/text/block_keys.h"

namespace stratify {
namespace {

constexpr uint32_t kRectSize = 16;
constexpr uint32_t kChannelEntrySize = 6;
constexpr uint32_t kBlendFieldsSize = 12;
constexpr uint8_t kMaskFlagSwitchedOff = 0x02;

constexpr std::pair<std::string_view, LayerInfoKey> kLayerInfoKeys[] = {
    {"levl", LayerInfoKey::Levels},
    {"curv", LayerInfoKey::Curves},
    {"brit", LayerInfoKey::Brightness},
    {"blnc", LayerInfoKey::ColourBalance},
    {"hue ", LayerInfoKey::OldHueSaturation},
    {"hue2", LayerInfoKey::HueSaturation},
    {"selc", LayerInfoKey::SelectiveColour},
    {"thrs", LayerInfoKey::Threshold},
    {"nvrt", LayerInfoKey::Invert},
    {"post", LayerInfoKey::Posterise},
    {"mixr", LayerInfoKey::ChannelMixer},
    {kUnicodeNameKey, LayerInfoKey::UnicodeName},
    {kLegacyTypeToolKey, LayerInfoKey::LegacyTypeTool},
    {kTypeToolKey, LayerInfoKey::TypeTool},
    {"lrFX", LayerInfoKey::LayerEffects},
    {"lyid", LayerInfoKey::LayerId},
    {"lfx2", LayerInfoKey::ObjectEffects},
    {"SoCo", LayerInfoKey::SolidColour},
};

struct InfoBlock {
  std::string_view key;
  // May be more than `data` holds. KindOf goes by this one, so a block that was cut to nothing
  // does not pass for an empty one.
  uint32_t length;  // As the block declares it.
  std::span<const uint8_t> data;
};

// A block that runs past the end is cut there.
std::optional<InfoBlock> NextBlock(ByteReader& blocks) {
  if (blocks.Remaining() < kBlockHeaderSize) return std::nullopt;
  // Anything else ends the walk; there is no search for a later block.
  if (blocks.Key() != kBlockSignature) return std::nullopt;
  const std::string_view key = blocks.Key();
  const uint32_t length = blocks.U32();
  const std::span data = blocks.TakeUpTo(length);

  // Data of 5 bytes filled up to 8 leave three zeros to pass over, the most that filling to four
  // can need.
  for (int i = 0; i < kMaxBlockFiller && !blocks.AtEnd() && blocks.Rest()[0] == 0; ++i) {
    blocks.Skip(1);
  }
  return InfoBlock{key, length, data};
}

Rect ReadRect(ByteReader& fields) {
  // The file has top before left, while Rect takes left first, so the values are read into
  // variables in file order.
  const int32_t top = fields.I32();
  const int32_t left = fields.I32();
  const int32_t bottom = fields.I32();
  return {left, top, fields.I32(), bottom};
}

std::vector<ChannelEntry> ReadChannelTable(FileSection& section) {
  // At most 65535 * 6 = 393210 bytes, so the product cannot overflow, and Read checks it against
  // the section before allocating.
  const std::vector bytes = section.Read(section.U16() * kChannelEntrySize);
  std::vector<ChannelEntry> channels;
  for (ByteReader table(bytes); !table.AtEnd();) channels.push_back({table.I16(), table.U32()});
  return channels;
}

// The 12 bytes are signature, key, opacity, clipping, flags and one last byte that is left unread.
void ReadBlendFields(WorkingLayer& layer, ByteReader fields) {
  if (fields.Key() != kBlockSignature) throw CBException(ErrInvalidPsd);
  layer.blendKey = fields.Key();
  layer.record.opacity = fields.U8();
  fields.Skip(1);  // clipping
  layer.record.hidden = fields.U8() & kLayerFlagHidden;
}

LayerMaskData ReadMaskData(ByteReader fields) {
  if (fields.AtEnd()) return {};
  // Older files end the mask data at the default colour.
  return {.rect = ReadRect(fields),
          .defaultColour = fields.U8(),
          .switchedOff = !fields.AtEnd() && (fields.U8() & kMaskFlagSwitchedOff) != 0};
}

std::u16string ReadAnsiName(ByteReader& extra) {
  const size_t length = extra.AtEnd() ? 0 : extra.U8();
  // The length byte and the name together fill a multiple of four. A length of 5 gives AlignTo4(6)
  // - 1 = 7 bytes to take, of which the first 5 are the name.
  std::string_view name = AsText(extra.TakeUpTo(AlignTo4(1 + length) - 1));
  name = name.substr(0, std::min(length, name.find('\0')));
  return name.empty() ? u"Untitled" : AnsiToUtf16(name);
}

// Some programs count a terminator.
std::u16string ReadUnicodeName(ByteReader block) {
  std::u16string name;
  // Stops at the declared count or at the end of the data, whichever comes first, so a count that
  // is too large does no harm.
  for (uint32_t left = block.U32(); left > 0 && block.Remaining() >= sizeof(char16_t); --left) {
    const char16_t unit = block.U16();
    if (unit == 0) break;
    name += unit;
  }
  return name;
}

LayerKind KindOf(LayerInfoKey key, uint32_t length) {
  if (key == LayerInfoKey::TypeTool || key == LayerInfoKey::LegacyTypeTool) return LayerKind::Text;
  // Relies on the order of LayerInfoKey: an adjustment key has to stand between Levels and
  // ChannelMixer to be counted here.
  const bool isAdjustment = key >= LayerInfoKey::Levels && key <= LayerInfoKey::ChannelMixer;
  if (length == 0 && (isAdjustment || key == LayerInfoKey::LayerEffects))
    return LayerKind::NoContent;
  return LayerKind::Pixel;
}

// The first block alone decides what a layer is.
void ReadFirstBlock(WorkingLayer& layer, ByteReader blocks, PsdDocumentInfo& info) {
  // Set before the early return, because a new record starts as Background, which is meant for
  // files without layers.
  layer.record.kind = LayerKind::Pixel;
  const std::optional block = NextBlock(blocks);
  if (!block) return;

  const LayerInfoKey key = ParseLayerInfoKey(block->key);
  if (key == LayerInfoKey::LayerEffects) AddWarning(info, ErrUnsupportedLayerEffects);
  if (key == LayerInfoKey::ObjectEffects) AddWarning(info, ErrUnsupportedObjectEffects);
  layer.firstKey = block->key;
  layer.record.kind = KindOf(key, block->length);
  if (layer.record.kind == LayerKind::Text) {
    // Copied, because the block is a view into the extra data, which ReadWorkingLayer frees when
    // it returns.
    layer.textBlock.assign(block->data.begin(), block->data.end());
  }
}

}  // namespace

LayerInfoKey ParseLayerInfoKey(std::string_view key) {
  for (const auto& [name, code] : kLayerInfoKeys) {
    if (name == key) return code;
  }
  return LayerInfoKey::Other;
}

WorkingLayer ReadWorkingLayer(FileSection& section, PsdDocumentInfo& info) {
  WorkingLayer layer;
  const std::vector rectBytes = section.Read(kRectSize);
  ByteReader rect(rectBytes);
  layer.record.placement = ReadRect(rect);
  layer.channels = ReadChannelTable(section);
  ReadBlendFields(layer, ByteReader(section.Read(kBlendFieldsSize)));

  const std::vector extraBytes = ReadLengthBlock(section);
  ByteReader extra(extraBytes);
  // The slice moves `extra` past the whole of the mask data, however much of them ReadMaskData
  // uses.
  if (!extra.AtEnd()) layer.mask = ReadMaskData(extra.Slice(extra.U32()));
  if (!extra.AtEnd()) extra.Skip(extra.U32());  // blending ranges
  layer.record.name = ReadAnsiName(extra);
  // Has to follow ReadAnsiName, which leaves `extra` at the first block and whose name a Unicode
  // name replaces.
  ReadLayerExtraInfo(layer, extra);
  ReadFirstBlock(layer, extra, info);
  return layer;
}

void ReadLayerExtraInfo(WorkingLayer& layer, ByteReader blocks) {
  while (const std::optional block = NextBlock(blocks)) {
    ByteReader data(block->data);
    // Both kinds of block used below begin with a 32-bit value, so a shorter one is passed over.
    // If a key occurs twice, the later block wins.
    if (data.Remaining() < sizeof(uint32_t)) continue;
    if (block->key == kSectionDividerKey || block->key == kNestedSectionDividerKey) {
      // A type that none of the groups has makes an ordinary layer.
      const uint32_t type = data.U32();
      // Types 0 to 3 are known; 4 becomes None.
      const bool known = type <= static_cast<uint32_t>(SectionType::GroupEnd);
      layer.sectionType = known ? static_cast<SectionType>(type) : SectionType::None;
    }
    if (block->key == kUnicodeNameKey) layer.record.name = ReadUnicodeName(data);
  }
}

}  // namespace stratify
