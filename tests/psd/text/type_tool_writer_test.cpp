/*
 * Compares the two written forms of a text layer byte for byte with spelled-out hex:
 * WriteTypeToolBlock wraps a record's text and engine data, and TypeToolInfo's Build writes the
 * legacy form from the record's elements. Small helpers make the elements and the length-prefixed
 * names, and kTurned with its expected bytes serves both forms.
 */
#include <gtest/gtest.h>

#include "common/file_memory.h"
#include "psd/text/type_tool_block.h"
#include "psd/text/type_tool_info.h"
#include "tests/support/bytes.h"

namespace stratify {
namespace {

const LayerTextRecord kTurned{
    .placementX = 7, .placementY = 9, .xx = 1, .xy = 2, .tx = 48, .yx = -2, .yy = 0.5, .ty = 404};

// The block's order differs from that of the record's fields: xx, xy, yx, yy, tx, ty, as
// big-endian doubles.
const Bytes kTurnedTransform =
    Hex("3FF0000000000000 4000000000000000 C000000000000000 3FE0000000000000"
        "4048000000000000 4079400000000000");

// The length counts the name alone, and text may run on into the type code behind it: 12 covers
// textGridding in textGriddingenum. A length of 0 stands before a four-character code.
Bytes Id(uint8_t length, std::string_view text) { return Bytes{0, 0, 0, length} + BytesOf(text); }

TextElement Char(char16_t code) { return {.type = TextElementType::Character, .code = code}; }

TextElement Line(int32_t leading) {
  return {.type = TextElementType::LineStart, .leading = leading};
}

TextElement Arial(double size, uint32_t colour = 0) {
  return {.type = TextElementType::Run,
          .size = size,
          .weight = 400,
          .family = "Arial",
          .colour = colour};
}

// Build empties record.elements unless keepElements is set, hence the reference that is not const.
Bytes LegacyBlock(LayerTextRecord& record) {
  CFileMemory file(OpenMode::Create);
  TypeToolInfo().Build(record, file);
  return BytesOf(file.Contents());
}

TEST(TypeToolBlock, WrapsTransformTextAndEngineDataAndPadsItsLength) {
  LayerTextRecord record = kTurned;
  record.storyText = u"A\u20AC";
  CFileMemory file(OpenMode::Create);
  file.WriteText("<");
  // The marks on both sides show that the block starts where the file stands and leaves the
  // position at its end.
  WriteTypeToolBlock(file, record, BytesOf("<<>>"));
  file.WriteText(">");

  const Bytes text = Hex("0032 00000010 00000001 0000") + Id(0, "TxLr") + Hex("00000006") +  //
                     Id(0, "Txt TEXT") + Hex("00000003 0041 20AC 0000") +                    //
                     Id(12, "textGriddingenum") + Id(12, "textGridding") + Id(0, "None") +   //
                     Id(0, "Orntenum") + Id(0, "Ornt") + Id(0, "Hrzn") +                     //
                     Id(0, "AntAenum") + Id(0, "Annt") + Id(14, "antiAliasSharp") +          //
                     Id(9, "TextIndexlong") + Bytes(4) +                                     //
                     Id(10, "EngineDatatdta") + Id(4, "<<>>");
  const Bytes warp = Hex("0001 00000010 00000001 0000") + Id(4, "warp") + Hex("00000005") +  //
                     Id(9, "warpStyleenum") + Id(9, "warpStyle") + Id(8, "warpNone") +       //
                     Id(9, "warpValuedoub") + Bytes(8) +                                     //
                     Id(15, "warpPerspectivedoub") + Bytes(8) +                              //
                     Id(20, "warpPerspectiveOtherdoub") + Bytes(8) +                         //
                     Id(10, "warpRotateenum") + Id(0, "Ornt") + Id(0, "Hrzn");
  // The content takes 461 bytes and three zeros bring it to 464, or 0x1D0. The length counts the
  // padding.
  EXPECT_EQ(BytesOf(file.Contents()), BytesOf("<8BIMTySh") + Hex("000001D0 0001") +
                                          kTurnedTransform + text + warp + Bytes(16 + 3) +
                                          BytesOf(">"));
}

TEST(LegacyTypeToolBlock, WithoutTextHoldsTheTransformAlone) {
  LayerTextRecord record = kTurned;
  record.antiAlias = true;
  // Without elements the placement 7, 9 is not written; its two numbers are zero. antiAlias is the
  // 01 near the end.
  EXPECT_EQ(LegacyBlock(record),
            BytesOf("8BIMtySh") + Hex("00000060 0001") + kTurnedTransform +
                Hex("0006 0000  0000  0000 00010000 00000000 00000000 00000000 00000001 00000001"
                    "0000  0000 0000000000000000 01  00"));
}

TEST(LegacyTypeToolBlock, SharesEqualFacesAndStylesAndTakesTheFirstColour) {
  TextElement fancy = Arial(0.5);
  fancy.weight = 800;
  fancy.italic = fancy.autoKern = true;
  fancy.tracking = 3;
  fancy.kerning = -2.9;
  fancy.baselineShift = 4;
  LayerTextRecord record{.placementX = 7, .placementY = -1, .xx = 1, .yy = 1};
  record.elements = {
      Char('?'), Arial(12, 0x030201), Char('A'), Arial(12, 0xFF), Char(0x20AC), Line(5),
      fancy,     Char('c'),           Arial(12), Char('d')};

  // The length bytes before the names are octal: \22 is 18 and \13 is 11.
  const Bytes faces = Hex("0006 0002  0001 00000001") + BytesOf("\7ArialMT\5Arial\7Regular") +
                      Bytes(6) + Hex("0002 00000001") +
                      BytesOf("\22Arial-BoldItalicMT\5Arial\13Bold Italic") + Bytes(6);
  // The first two Arial runs differ in colour alone and share style 1. The last one follows a line
  // start of leading 5, so it needs style 3. Kerning -2.9 is cut to -2.
  const Bytes styles =
      Hex("0003"
          "0001 0001 000BFFFA 00000000 00000000 00000000 00000000 00 00"
          "0002 0002 00007FFF 00000003 FFFFFFFE 00000005 00000004 01 00"
          "0003 0001 000BFFFA 00000000 00000000 00000005 00000000 00 00");
  // The question mark comes before any run and gets style 0. The colour is that of the first run,
  // 0x030201, written red first with each byte doubled to 16 bits.
  const Bytes text =
      Hex("0000 00010000 00000005 00000007 FFFFFFFF 00000001 00000001 0002"
          "00000003 0000 0000 003F0000 00410001 20AC0001"
          "00000002 0000 0000 00630002 00640003"
          "0000 0101 0202 0303 0000 00");
  EXPECT_EQ(LegacyBlock(record), BytesOf("8BIMtySh") + Hex("00000125 0001 3FF0") + Bytes(22) +
                                     Hex("3FF0") + Bytes(22) + faces + styles + text + Bytes(1));
  EXPECT_TRUE(record.elements.empty());
}

TEST(LegacyTypeToolBlock, IsRefusedRatherThanWrittenTooLarge) {
  LayerTextRecord record{.elements = std::vector(8162, Char('a')), .keepElements = true};
  // Each character takes four bytes, so one more would bring 32764 to 32768. keepElements leaves
  // the list in place for the second build, whose refusal must come before a byte is written.
  EXPECT_EQ(LegacyBlock(record).size(), 32764u);

  record.elements.push_back(Char('a'));
  CFileMemory file(OpenMode::Create);
  EXPECT_EQ(ErrorCodeOf([&] { TypeToolInfo().Build(record, file); }), ErrFileWrite);
  EXPECT_TRUE(file.Contents().empty());
}

}  // namespace
}  // namespace stratify
