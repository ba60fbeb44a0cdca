/*
 * Turns a list of layers into the nested, length-prefixed section of a PSD file. This takes two
 * passes over the list, because the records stand before all the channel data. WriteLayerRecord
 * writes a layer's rectangle, flags and names and leaves its channel table blank;
 * WriteLayerChannelData later writes the pixels and goes back to fill that table with their
 * lengths. The passes are tied by the table positions kept in WriteLayerInfo and by
 * HasTransparencyChannel, which settles the number of channels for both. Enclosing lengths come
 * from WriteWithLength, so its callbacks nest as the blocks do.
 */
#include "psd/layer_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/length_field.h"
#include "platform/code_page.h"
#include "psd/channel_writer.h"
#include "psd/format.h"
#include "psd/text/block_keys.h"
#include "psd/text/type_tool_block.h"
#include "psd/text/type_tool_info.h"

namespace stratify {
namespace {

constexpr uint8_t kLayerFlagTransparencyProtected = 0x01;
constexpr uint8_t kLayerFlagsOfGroup = 0x38;  // Among them: the pixels do not count.

constexpr uint32_t kBlendingRanges = 5;       // Grey, then four channels.
constexpr uint32_t kFullRange = 0x0000'FFFF;  // Black at 0, white at 255.

// The length stands in a single byte.
constexpr size_t kMaxShortName = 255;
constexpr uint32_t kLayerInfoAlignment = 4;
constexpr std::string_view kPassThroughKey = "pass";

// Asked twice for each layer, for the blank table and for the data. If the answers differed, the
// filled-in table would not match the room left for it.
bool HasTransparencyChannel(const PsdLayerRecord& layer) {
  return layer.kind != LayerKind::Background;
}

void WriteChannelInfo(vcFile& file, std::span<const ChannelEntry> channels) {
  for (const ChannelEntry& channel : channels) {
    file.WriteInt16(channel.id, kBigEndian);
    file.WriteInt32(channel.length, kBigEndian);
  }
}

void WriteBlending(vcFile& file, const PsdLayerRecord& layer) {
  std::string_view key;
  // A blend mode without a key throws before a byte of this part is written.
  if (BlendModeToKey(layer.blendMode, key) != ErrNone) throw CBException(ErrFileWrite);
  uint8_t flags = 0;
  if (layer.sectionType != SectionType::None) flags |= kLayerFlagsOfGroup;
  if (layer.kind == LayerKind::Background) flags |= kLayerFlagTransparencyProtected;
  if (layer.hidden) flags |= kLayerFlagHidden;

  file.WriteText(kBlockSignature);
  file.WriteText(key);
  file.WriteByte(layer.opacity);
  file.WriteByte(0);  // clipping
  file.WriteByte(flags);
  file.WriteByte(0);  // filler
}

void WriteBlendingRanges(vcFile& file) {
  // 5 ranges of 2 values of 4 bytes make 40.
  file.WriteInt32(kBlendingRanges * 2 * sizeof kFullRange, kBigEndian);
  for (uint32_t i = 0; i < kBlendingRanges; ++i) {
    file.WriteInt32(kFullRange, kBigEndian);  // source
    file.WriteInt32(kFullRange, kBigEndian);  // destination
  }
}

// As many bytes as the name has units, however many its characters take in the code page.
void WriteShortName(vcFile& file, std::u16string_view name) {
  name = name.substr(0, kMaxShortName);
  const std::string text = Utf16ToAnsi(name);
  // In a double-byte code page a name of 5 units may become 10 bytes. The room is then 5, and the
  // loop goes on to 2 and 4 but not to 6, so no character is cut in half.
  const size_t room = std::min(text.size(), name.size());
  size_t used = 0;
  while (used < room) {
    const size_t next = used + (IsLeadByte(text[used]) ? 2 : 1);
    if (next > room) break;
    used = next;
  }
  file.WriteByte(static_cast<uint8_t>(name.size()));
  file.WriteText(std::string_view(text).substr(0, used));
  // The zeros fill up the stated length as well as the padding: for those 5 units, 8 - 1 - 4 = 3.
  // The difference cannot be negative, as `used` never exceeds the name's size.
  file.WriteZeros(static_cast<size_t>(AlignTo4(1 + name.size())) - 1 - used);
}

void WriteSectionDivider(vcFile& file, SectionType type) {
  file.WriteText(kBlockSignature);
  file.WriteText(kSectionDividerKey);
  // Three fields of 4 bytes make 12, so no alignment is asked for.
  WriteWithLength(file, [&] {
    file.WriteInt32(static_cast<uint32_t>(type), kBigEndian);
    file.WriteText(kBlockSignature);
    file.WriteText(kPassThroughKey);
  });
}

// Readers step from block to block by the stated length padded to 4, so the length counts the
// filler.
void WriteUnicodeName(vcFile& file, std::u16string_view name) {
  file.WriteText(kBlockSignature);
  file.WriteText(kUnicodeNameKey);
  WriteWithLength(
      file,
      [&] {
        // A name of 5 units takes 4 + 10 bytes, and the stated length becomes 16.
        file.WriteInt32(static_cast<uint32_t>(name.size()), kBigEndian);
        file.WriteUtf16(name, kBigEndian);
      },
      kLayerInfoAlignment);
}

void WriteTextBlock(vcFile& file, const PsdLayerRecord& layer) {
  // Engine data take precedence over the older record. With neither, the layer gets no text block.
  // Build works on a copy, as the layer is const.
  if (!layer.engineData.empty()) {
    WriteTypeToolBlock(file, layer.textRecord, layer.engineData);
  } else if (layer.textRecord.version == LayerTextRecord::kVersion) {
    LayerTextRecord copy = layer.textRecord;
    TypeToolInfo().Build(copy, file);
  }
}

void WriteAdditionalInfo(vcFile& file, const PsdLayerRecord& layer) {
  if (layer.kind == LayerKind::Text) WriteTextBlock(file, layer);
  if (layer.kind == LayerKind::Pixel && layer.sectionType != SectionType::None) {
    WriteSectionDivider(file, layer.sectionType);
  }
  WriteUnicodeName(file, layer.name);
}

// Answers the position of the record's channel table, which is left blank.
int32_t WriteLayerRecord(vcFile& file, const PsdLayerRecord& layer) {
  const Rect& area = layer.placement;
  for (int32_t edge : {area.top, area.left, area.bottom, area.right}) {
    file.WriteInt32(edge, kBigEndian);
  }
  const uint16_t channelCount = kRgbChannels + (HasTransparencyChannel(layer) ? 1 : 0);
  file.WriteInt16(channelCount, kBigEndian);
  const int32_t channelTable = file.Position();
  // Holds the place with default entries of 2 + 4 bytes each, so 4 channels reserve 24.
  WriteChannelInfo(file, std::vector<ChannelEntry>(channelCount));

  WriteBlending(file, layer);
  WriteWithLength(file, [&] {
    file.WriteInt32(0, kBigEndian);  // no mask
    WriteBlendingRanges(file);
    WriteShortName(file, layer.name);
    WriteAdditionalInfo(file, layer);
  });
  return channelTable;
}

// Hands the bitmap on, so that the check can stand inside the call that encodes it. A bitmap that
// contradicts the rectangle in the record throws before its channel is begun.
const PackedDib& CheckedBitmap(const PackedDib& dib, int bitCount, const Rect& placement) {
  if (dib.BitCount() != bitCount || dib.Width() != placement.Width() ||
      dib.Height() != placement.Height()) {
    throw CBException(ErrInvalidParameter);
  }
  return dib;
}

uint32_t WriteTransparencyChannel(CFileDisk& file, const PsdLayerRecord& layer) {
  const Rect& area = layer.placement;
  if (layer.transparencyDib) {
    return WriteLayerChannelRle(file, CheckedBitmap(*layer.transparencyDib, 8, area), 0);
  }
  // An empty rectangle has no rows to fill. Any other layer without a transparency bitmap is
  // opaque throughout.
  if (area.IsEmpty()) return WriteEmptyChannel(file);
  return WriteFilledImage(file, MakeFilledImage(area.Width(), area.Height(), kOpaque));
}

uint32_t WriteColourChannel(CFileDisk& file, const PsdLayerRecord& layer, int16_t id) {
  if (!layer.colourDib) return WriteEmptyChannel(file);
  // Red, channel 0, is byte 2 of a pixel, and blue, channel 2, is byte 0.
  const size_t component = kRgbChannels - 1 - id;  // Channels run from red, pixels from blue.
  return WriteLayerChannelRle(file, CheckedBitmap(*layer.colourDib, 24, layer.placement),
                              component);
}

void WriteLayerChannelData(CFileDisk& file, const PsdLayerRecord& layer, int32_t channelTable) {
  // The entries keep the order in which the data are written, transparency first, as readers find
  // a channel by adding up the lengths before it.
  std::vector<ChannelEntry> channels;
  if (HasTransparencyChannel(layer)) {
    channels.push_back({kTransparencyChannel, WriteTransparencyChannel(file, layer)});
  }
  for (int16_t id = 0; id < kRgbChannels; ++id) {
    channels.push_back({id, WriteColourChannel(file, layer, id)});
  }
  WriteAt(file, channelTable, [&] { WriteChannelInfo(file, channels); });
}

void WriteLayerInfo(CFileDisk& file, std::span<const PsdLayerRecord> layers) {
  file.WriteInt16(static_cast<uint16_t>(layers.size()), kBigEndian);
  std::vector<int32_t> channelTables;
  for (const PsdLayerRecord& layer : layers) channelTables.push_back(WriteLayerRecord(file, layer));
  // Starts only after the last record; the index pairs each layer with its own table.
  for (size_t i = 0; i < layers.size(); ++i) {
    WriteLayerChannelData(file, layers[i], channelTables[i]);
  }
}

}  // namespace

void WriteLayerAndMaskInfo(CFileDisk& file, std::span<const PsdLayerRecord> layers) {
  // Readers expect the layer information to fill a multiple of 4 bytes, and the global mask's
  // length behind it even when there is none.
  const auto layerInfo = [&] { WriteLayerInfo(file, layers); };
  WriteWithLength(file, [&] {
    // With no layers the content is the 2-byte count alone, padded to 4.
    WriteWithLength(file, layerInfo, kLayerInfoAlignment);
    file.WriteInt32(0, kBigEndian);  // no global layer mask
  });
}

}  // namespace stratify
