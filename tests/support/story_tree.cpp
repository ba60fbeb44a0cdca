/*
 * Turns a flat list of records into indented text, one line for each parent and shared lines for
 * childless neighbours. StoryTree walks the list once and keeps the depth from the TagDown and
 * TagUp records. For each record it prints, Fields chooses between quoted text, a font family, a
 * mark for a back reference and plain numbers. Payloads that do not fit their tag are reported as
 * test failures on the way, and the walk goes on.
 */
#include "tests/support/story_tree.h"

#include "common/byte_reader.h"
#include "platform/unicode.h"

namespace stratify {
namespace {

constexpr size_t kLineLength = 96;

// The size in bytes of each number in a payload.
std::string FieldSizes(const NativeRecord& record) {
  switch (record.tag) {
    case TagRgbColour:
      return "111";
    case TagExtendedColour:
      // Five bytes, six 32-bit numbers and one 16-bit number: 31 bytes in all.
      return "111114444442";
    case TagTextBoxWidth:
      return "41";
    default:
      // Division drops a remainder: a payload of 6 bytes yields one number, and the two bytes left
      // over fail the AtEnd check in Numbers.
      return std::string(record.payload.size() / 4, '4');
  }
}

std::string Numbers(const NativeRecord& record) {
  ByteReader payload(record.payload);
  std::string text;
  for (char size : FieldSizes(record)) {
    text += ' ';
    text += std::to_string(size == '1'   ? payload.U8()
                           : size == '2' ? payload.LittleEndian<uint16_t>()
                                         : payload.LittleEndian<int32_t>());
  }
  EXPECT_TRUE(payload.AtEnd()) << TagName(record.tag);
  return text;
}

std::u16string Units(const Bytes& payload) {
  std::u16string units;
  for (ByteReader reader(payload); !reader.AtEnd();) units += reader.LittleEndian<char16_t>();
  return units;
}

std::string Quoted(std::u16string_view text) { return " \"" + Utf16ToUtf8(text) + "\""; }

std::string Family(const NativeRecord& definition) {
  // The payload goes on after the name, so c_str() cuts the string at its first zero unit.
  const std::u16string family = Units(definition.payload).c_str();
  const Bytes names = LeName(family) + LeName(family);
  const size_t panoseSize = 10;
  EXPECT_EQ(definition.tag, TagFontDefinition);
  EXPECT_TRUE(AsText(definition.payload).starts_with(AsText(names)));
  EXPECT_EQ(definition.payload.size(), names.size() + panoseSize);
  return Quoted(family);
}

std::string Fields(const NativeRecords& records, size_t index) {
  const NativeRecord& record = records[index];
  if (record.tag == TagTextString || record.tag == TagTextChar)
    return Quoted(Units(record.payload));
  if (record.tag == TagFontDefinition) return Family(record);
  // Records are numbered from 1, so the number of the record before equals this index: at index 4,
  // a payload of 4 means records[3].
  if (record.tag == TagColourRef && record.payload == Le32(index)) return " ^";
  // A typeface of -1 names no definition and is printed as a number.
  if (record.tag == TagTypeface && record.payload != Le32(-1)) {
    return Family(records.at(ByteReader(record.payload).LittleEndian<uint32_t>() - 1));
  }
  return Numbers(record);
}

}  // namespace

std::string StoryTree(const NativeRecords& records) {
  std::string tree;
  size_t depth = 0;
  bool lineIsShared = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const uint32_t tag = records[i].tag;
    const bool isParent = i + 1 < records.size() && records[i + 1].tag == TagDown;
    // Outside a story this also skips TagDown and TagUp, so depth cannot fall below zero.
    if (depth == 0 && tag != TagTextStory && tag != TagTextStoryMatrix) continue;
    if (tag == TagUp) {
      --depth;
      lineIsShared = false;
      continue;
    }
    const std::string text = std::string(TagName(tag).substr(3)) + Fields(records, i);
    // The difference counts the line feed, so line and text come to at most 94 bytes, and ", "
    // brings them to 96.
    const bool fits = tree.size() - tree.rfind('\n') + text.size() < kLineLength;
    if (lineIsShared && !isParent && fits) {
      tree += ", ";
    } else {
      tree.append(1, '\n').append(2 * depth, ' ');
    }
    tree += text;
    lineIsShared = !isParent;
    // The extra step passes over the TagDown that isParent has already seen.
    if (isParent) ++depth, ++i;
  }
  EXPECT_EQ(depth, 0u) << tree;
  return tree;
}

}  // namespace stratify
