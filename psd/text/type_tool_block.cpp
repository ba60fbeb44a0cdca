/*
 * Writes a type-tool block in big-endian order: signature and key, then under a length the
 * version, the six transform values, a text descriptor, a warp descriptor and zeroed bounds. Small
 * helpers write ids, strings and item heads, and the two descriptor writers string them together.
 * The order of the calls is the layout of the block, so no call can be moved by itself.
 */
#include "psd/text/type_tool_block.h"

#include <string_view>

#include "common/length_field.h"
#include "psd/text/block_keys.h"

namespace stratify {
namespace {

constexpr uint16_t kTypeToolVersion = 1;
constexpr uint16_t kTextVersion = 50;
constexpr uint16_t kWarpVersion = 1;
constexpr uint32_t kDescriptorVersion = 16;
constexpr uint32_t kBlockAlignment = 4;
constexpr size_t kTextBoundsSize = 16;

// A descriptor names a class, an item or a value by a four-character code, or spells it out.
struct Id {
  // 0 for a four-character code, which then follows without a count; otherwise the number of bytes
  // in `text`.
  uint32_t length;
  std::string_view text;
};

// Nothing checks the length, so `text` must have exactly four characters, padded with a space
// where needed, as in "Txt ".
constexpr Id Code(std::string_view text) { return {0, text}; }
constexpr Id Word(std::string_view text) { return {static_cast<uint32_t>(text.size()), text}; }

void WriteId(vcFile& file, Id id) {
  file.WriteInt32(id.length, kBigEndian);
  file.WriteText(id.text);
}

void WriteUnicodeString(vcFile& file, std::u16string_view text) {
  // The count includes the closing zero, so an empty string is a count of 1 and one zero unit, six
  // bytes in all.
  file.WriteInt32(text.size() + 1, kBigEndian);
  file.WriteUtf16(text, kBigEndian);
  file.WriteInt16(0, kBigEndian);
}

void BeginDescriptor(vcFile& file, Id classId, uint32_t itemCount) {
  file.WriteInt32(kDescriptorVersion, kBigEndian);
  WriteUnicodeString(file, u"");
  WriteId(file, classId);
  // Stands ahead of the items and is not checked against them; the caller must write exactly this
  // many.
  file.WriteInt32(itemCount, kBigEndian);
}

void BeginItem(vcFile& file, Id key, std::string_view type) {
  WriteId(file, key);
  file.WriteText(type);
}

void WriteEnumItem(vcFile& file, Id key, Id type, Id value) {
  BeginItem(file, key, "enum");
  WriteId(file, type);
  WriteId(file, value);
}

void WriteTextDescriptor(vcFile& file, std::u16string_view text,
                         std::span<const uint8_t> engineData) {
  file.WriteInt16(kTextVersion, kBigEndian);
  // The six are the text, three enumerations, the index and the EngineData. An item added or
  // dropped below changes the count.
  BeginDescriptor(file, Code("TxLr"), /*itemCount=*/6);
  BeginItem(file, Code("Txt "), "TEXT");
  WriteUnicodeString(file, text);
  WriteEnumItem(file, Word("textGridding"), Word("textGridding"), Code("None"));
  WriteEnumItem(file, Code("Ornt"), Code("Ornt"), Code("Hrzn"));
  WriteEnumItem(file, Code("AntA"), Code("Annt"), Word("antiAliasSharp"));
  BeginItem(file, Word("TextIndex"), "long");
  file.WriteInt32(0, kBigEndian);
  BeginItem(file, Word("EngineData"), "tdta");
  file.WriteInt32(engineData.size(), kBigEndian);
  file.WriteBytes(engineData);
}

void WriteWarpDescriptor(vcFile& file) {
  file.WriteInt16(kWarpVersion, kBigEndian);
  // The five are the style, the three numbers of the loop and the rotation.
  BeginDescriptor(file, Word("warp"), /*itemCount=*/5);
  WriteEnumItem(file, Word("warpStyle"), Word("warpStyle"), Word("warpNone"));
  for (const char* key : {"warpValue", "warpPerspective", "warpPerspectiveOther"}) {
    BeginItem(file, Word(key), "doub");
    file.WriteBigEndianDouble(0.0);
  }
  WriteEnumItem(file, Word("warpRotate"), Code("Ornt"), Code("Hrzn"));
}

}  // namespace

void WriteTypeToolBlock(vcFile& file, const LayerTextRecord& record,
                        std::span<const uint8_t> engineData) {
  // A lambda, so that WriteWithLength can run it as the content under the length; the signature
  // and key are written before and stay outside.
  const auto writeContent = [&] {
    file.WriteInt16(kTypeToolVersion, kBigEndian);
    for (const double value : record.BlockTransform()) file.WriteBigEndianDouble(value);
    WriteTextDescriptor(file, record.storyText, engineData);
    WriteWarpDescriptor(file);
    file.WriteZeros(kTextBoundsSize);
  };
  file.WriteText(kBlockSignature);
  file.WriteText(kTypeToolKey);
  WriteWithLength(file, writeContent, kBlockAlignment);
}

}  // namespace stratify
