/*
 * Checks how the legacy type tool block is read into a LayerTextRecord. LegacyBlock, from the test
 * support, builds the bytes with chosen fields changed; Read parses them and expects success, and
 * Outline flattens the resulting elements into a short text that a table can hold. Refused blocks
 * go to ReadTypeToolText directly, for their error code.
 */
#include "psd/text/type_tool_reader.h"

#include <gtest/gtest.h>

#include "platform/unicode.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

LayerTextRecord Read(const LegacyBlock& block) {
  LayerTextRecord record;
  EXPECT_EQ(ReadTypeToolText(block.Build(), record), ErrNone);
  return record;
}

// Line starts as <leading>, runs as [family].
std::string Outline(const LayerTextRecord& record) {
  std::string outline;
  for (const TextElement& element : record.elements) {
    if (element.type == TextElementType::LineStart) {
      outline += '<';
      outline += std::to_string(element.leading) + ">";
    } else if (element.type == TextElementType::Run) {
      outline += "[" + element.family + "]";
    } else {
      outline += Utf16ToUtf8({&element.code, 1});
    }
  }
  return outline;
}

TEST(TypeToolReader, ReadsPlacementAndStyle) {
  const LayerTextRecord record = Read({.transform = {1, 2, 3, 4, 5, 6},
                                       .faces = {{7, "ArialMT", "Bold Italic"}},
                                       .styles = {{1, 7, 0x000C3333, -10, 20, 30, 40}},
                                       .x = -3,
                                       .y = 9,
                                       .alignment = 7,
                                       .colour = {0, 0x1112, 0x2223, 0x3334, 0x4445}});
  EXPECT_EQ((BlockTransform{record.xx, record.xy, record.yx, record.yy, record.tx, record.ty}),
            (BlockTransform{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(std::tuple(record.placementX, record.placementY, record.alignment, record.antiAlias),
            std::tuple(-3, 9, 2, true));
  ASSERT_EQ(Outline(record), "<30>[Arial]Hi");
  const TextElement& run = record.elements[1];
  // The size is a 16.16 fixed number: 0x000C3333 is 12.199997 and comes back rounded to 12.2.
  EXPECT_DOUBLE_EQ(run.size, 12.2);
  EXPECT_EQ(std::tuple(run.weight, run.italic, run.tracking, run.kerning, run.baselineShift),
            std::tuple(800u, true, -10, 20.0, 40));
  // Red is the lowest byte, and each channel gives its low byte: 0x1112 becomes 0x12.
  EXPECT_EQ(run.colour, 0x342312u);
}

TEST(TypeToolReader, TurnsLinesIntoLineStartsRunsAndCharacters) {
  const struct {
    const char* what;
    std::vector<LegacyBlock::Line> lines;
    const char* outline;
  } cases[] = {
      {"two lines", {{{u"Ab\r"}}, {{u"c", 2}}}, "<5>[One]Ab<20>[Two]c"},
      {"a run begins every line",
       {{{u"a\r"}}, {{u"\r"}}, {{u"b\r"}}},
       "<5>[One]a<10><10>[One]b<0>"},
      {"control codes", {{{u"a"}, {u"\t\n", 0}, {u"b"}, {u"c", 2}}}, "<5>[One]ab[Two]c"},
      {"whole units", {{{u"\u010D\u4E00\u20AC"}}}, "<5>[One]\u010D\u4E00\u20AC"},
      {"no lines", {}, "<5>"},
  };
  // The first face with an id counts, and so does the first style whose face exists: style 2
  // passes over face 9 and gets leading 20. The first line start takes its leading from the first
  // style in the table, 5, although that style's face is missing.
  LegacyBlock block{.faces = {{1, "One"}, {2, "Two"}, {2, "Shadowed"}},
                    .styles = {{.id = 2, .face = 9, .leading = 5},
                               {.id = 1, .face = 1, .leading = 10},
                               {.id = 2, .face = 2, .leading = 20},
                               {.id = 1, .face = 2, .leading = 30}}};
  // A carriage return becomes the next line's start, with the leading of that line's style, or 0
  // when no line follows. Tab and line feed are dropped, and their style 0 does no harm. U+010D
  // ends in the byte of a carriage return but is kept as a letter.
  for (const auto& c : cases) {
    block.lines = c.lines;
    EXPECT_EQ(Outline(Read(block)), c.outline) << c.what;
  }
  EXPECT_EQ(Outline(Read({.faces = {}, .styles = {}, .lines = {}})), "<0>");
}

TEST(TypeToolReader, RefusesBlocksItCannotRead) {
  const struct {
    const char* what;
    LegacyBlock block;
    BErrorCode error;
  } cases[] = {
      {"another version", {.version = 2}, ErrNone},
      {"another font version", {.fontVersion = 5}, ErrNone},
      {"both", {.version = 2, .fontVersion = 5}, ErrInvalidPsd},
      {"style 0", {.styles = {{0, 1}}, .lines = {{{u"a", 0}}}}, ErrInvalidPsd},
      {"no such style", {.lines = {{{u"a"}, {u"b", 2}}}}, ErrInvalidPsd},
      {"no such face", {.styles = {{1, 2}}}, ErrInvalidPsd},
  };
  for (const auto& c : cases) {
    LayerTextRecord record;
    // One known version out of the two is enough; with both different the block is refused. A
    // refused block leaves no elements, even when its first run was good.
    EXPECT_EQ(ReadTypeToolText(c.block.Build(), record), c.error) << c.what;
    EXPECT_EQ(record.elements.empty(), c.error != ErrNone) << c.what;
  }
}

TEST(TypeToolReader, RefusesCountsBeyondTheBlock) {
  const Bytes whole = LegacyBlock{}.Build();
  LayerTextRecord record;
  for (size_t size = 0; size < whole.size(); ++size) {
    EXPECT_EQ(ReadTypeToolText(std::span(whole).first(size), record), ErrInvalidPsd) << size;
  }
  // The counts of the line and of the text, made 2^30 larger: in 32 bits, the same size in bytes.
  for (size_t fromEnd : {27, 49}) {
    Bytes block = whole;
    block[block.size() - fromEnd] = 0x40;
    EXPECT_EQ(ReadTypeToolText(block, record), ErrInvalidPsd) << fromEnd;
  }
}

TEST(TypeToolReader, ConvertsHsbColours) {
  const struct {
    uint16_t degrees, saturation, brightness;
    uint32_t colour;
  } cases[] = {
      {100, 0, 65535, 0xFFFFFF},     {360, 65535, 65535, 0x0000FF}, {20, 65535, 65535, 0x0055FF},
      {80, 65535, 65535, 0x00FFAA},  {140, 65535, 65535, 0x55FF00}, {200, 65535, 65535, 0xFFAA00},
      {260, 65535, 65535, 0xFF0055}, {320, 39321, 51400, 0xA050C8},
  };
  for (const auto& c : cases) {
    // Spreads 0 to 360 degrees over 16 bits, so 360 becomes 65535 and must give red. In the last
    // case saturation 39321 is 0.6 and brightness 51400 is 200 of 255: the channels run from 200
    // down to 200 * 0.4 = 80, or 0x50.
    const uint16_t hue = c.degrees * 65535 / 360;
    EXPECT_EQ(Read({.colour = {1, hue, c.saturation, c.brightness}}).elements.at(1).colour,
              c.colour)
        << c.degrees;
  }
}

}  // namespace
}  // namespace stratify
