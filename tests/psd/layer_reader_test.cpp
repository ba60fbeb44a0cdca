/*
 * Builds small PSD files in memory, reads them back and checks the layer records: their fields,
 * names, kinds, masks, group paths and where the layer information is found. ReadOne serves tests
 * of a single layer, and NamesOf those in which layers affect each other. Records come out in the
 * order of the file, bottom layer first, while the group tests list them top first as a layer
 * palette does. The tables carry a label for each case, which is printed when it fails.
 */
#include <gmock/gmock.h>

#include "psd/file_section.h"
#include "tests/support/dibs.h"
#include "tests/support/read_psd.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

using ::testing::ElementsAre;

// The document is 30 by 40, which is what layerRect is checked against. A failed read leaves no
// layers, so at(0) throws and the test fails instead of reading past the end.
PsdLayerRecord ReadOne(const LayerBuilder& layer) {
  return ReadPsd(PsdBuilder().Size(30, 40).Layer(layer)).layers.at(0);
}

// Top first, a hidden layer's in brackets.
std::vector<std::u16string> NamesOf(const std::vector<LayerBuilder>& topFirst) {
  PsdBuilder file;
  // The file wants the bottom layer first, so the list goes in backwards, and the names are turned
  // round again on return.
  for (auto layer = topFirst.rbegin(); layer != topFirst.rend(); ++layer) file.Layer(*layer);
  std::vector<std::u16string> names;
  for (const PsdLayerRecord& layer : ReadPsd(file).layers) {
    names.push_back(layer.hidden ? u"(" + layer.name + u")" : layer.name);
  }
  return {names.rbegin(), names.rend()};
}

TEST(LayerReader, ReadsTheFieldsOfARecord) {
  // The placement reaches outside the document on the left and is kept as it is, not clipped.
  const PsdLayerRecord layer =
      ReadOne(LayerBuilder().At({-1, 2, 3, 5}).Fill({0, 0, 0}).Blend("mul ").Opacity(9).Hidden());
  EXPECT_EQ(layer.layerRect, (Rect{0, 0, 30, 40}));
  EXPECT_EQ(layer.placement, (Rect{-1, 2, 3, 5}));
  EXPECT_EQ(layer.blendMode, BlendMode::Multiply);
  EXPECT_EQ(layer.opacity, 9);
  EXPECT_TRUE(layer.hidden);
}

TEST(LayerReader, FindsTheName) {
  const struct {
    const char* what;
    LayerBuilder layer;
    std::u16string name;
  } cases[] = {
      {"ANSI", LayerBuilder("caf\xE9"), u"caf\u00E9"},
      {"none", LayerBuilder(""), u"Untitled"},
      {"Unicode", LayerBuilder().Block("lyid", Bytes(4)).UnicodeName(u"\u03A9"), u"\u03A9"},
      {"empty Unicode", LayerBuilder().UnicodeName(u""), u""},
      {"counted terminator", LayerBuilder().UnicodeName({u"ab\0", 3}), u"ab"},
      {"count too large", LayerBuilder().Block("luni", Hex("FFFFFFFF 0061 00")), u"a"},
      {"block too long",
       LayerBuilder().ExtraBytes(BytesOf("8BIMluni") + Hex("FFFFFFFF 00000001 0061")), u"a"},
      {"no filler", LayerBuilder().Block("abcd", Bytes(1)).UnicodeName(u"a"), u"a"},
      {"uncounted filler",
       LayerBuilder().Block("abcd", Bytes(1)).ExtraBytes(Bytes(3)).UnicodeName(u"a"), u"a"},
      {"foreign signature", LayerBuilder("b").Block("abcd", {}, "8B64").UnicodeName(u"a"), u"b"},
      {"cut before a pair", LayerBuilder().UnicodeName(std::u16string(2046, u'x') + u"\U0001F600"),
       std::u16string(2046, u'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOne(c.layer).name, c.name) << c.what;
}

TEST(LayerReader, DecidesTheKindByTheFirstBlockAlone) {
  const Bytes data = Hex("01020304");
  const struct {
    const char* what;
    LayerBuilder layer;
    LayerKind kind;
    Bytes engineData{};
  } cases[] = {
      {"no block", LayerBuilder(), LayerKind::Pixel},
      {"text", LayerBuilder().Block("TySh", data).UnicodeName(u"a"), LayerKind::Text, data},
      {"text second", LayerBuilder().Block("lrFX", data).Block("TySh", data), LayerKind::Pixel},
      {"other signature", LayerBuilder().Block("TySh", data, "8B64"), LayerKind::Pixel},
      {"levels", LayerBuilder().Block("levl", data), LayerKind::Pixel},
      {"levels cut off", LayerBuilder().ExtraBytes(BytesOf("8BIMlevl") + BigEndian32(100)),
       LayerKind::Pixel},
      {"empty levels", LayerBuilder().Block("levl", {}), LayerKind::NoContent},
      {"empty mixer", LayerBuilder().Block("mixr", {}), LayerKind::NoContent},
      {"empty effects", LayerBuilder().Block("lrFX", {}), LayerKind::NoContent},
      {"empty solid colour", LayerBuilder().Block("SoCo", {}), LayerKind::Pixel},
  };
  for (const auto& c : cases) {
    const PsdLayerRecord layer = ReadOne(c.layer);
    EXPECT_EQ(layer.kind, c.kind) << c.what;
    EXPECT_EQ(layer.engineData, c.engineData) << c.what;
  }
}

TEST(LayerReader, ReadsMaskDataThatEndAtTheDefaultColour) {
  const LayerBuilder layer = LayerBuilder()
                                 .At({0, 0, 1, 1})
                                 .Fill({1, 2, 3})
                                 .ShortMask({2, 3, 4, 4}, 255, RawData({{7, 8}}));
  const ReadOutcome read = ReadPsd(PsdBuilder().Size(30, 40).Layer(layer));
  ASSERT_EQ(read.error, ErrNone);
  EXPECT_EQ(read.layers.at(0).maskRect, (Rect{2, 3, 4, 4}));
  EXPECT_EQ(read.layers.at(0).maskDefault, 255);
  EXPECT_THAT(RowsOf(read.layers.at(0).maskDib), ElementsAre(Hex("0708")));
}

TEST(LayerReader, ReadsLegacyTextAndFailsWithIt) {
  const PsdLayerRecord layer = ReadOne(LayerBuilder().Block("tySh", LegacyBlock{}.Build()));
  EXPECT_EQ(layer.kind, LayerKind::Text);
  EXPECT_EQ(layer.textRecord.elements.size(), 4u);
  EXPECT_TRUE(layer.engineData.empty());
  // Two bytes are too few for a legacy text block, and that fails the whole file, not just the
  // layer.
  EXPECT_EQ(ReadPsd(PsdBuilder().Layer(LayerBuilder().Block("tySh", Hex("0001")))).error,
            ErrInvalidPsd);
}

TEST(LayerReader, FoldsGroupsIntoNames) {
  // The closing records have a name of their own to show that they get no path in front of it.
  const LayerBuilder end = LayerBuilder("end").Section(SectionType::GroupEnd);
  EXPECT_THAT(NamesOf({LayerBuilder::Group("A\\"), LayerBuilder("x\\y"),
                       LayerBuilder("B").Section(SectionType::ClosedGroup).Hidden(),
                       LayerBuilder::Group("C"), LayerBuilder("y"), end, end, LayerBuilder("w"),
                       end, end, LayerBuilder("z")}),
              ElementsAre(uR"(A\\)", uR"(A\\\x\\y)", u"(B)", u"(C)", uR"((A\\\B\C\y))", u"end",
                          u"end", uR"(A\\\w)", u"end", u"end", u"z"));
}

TEST(LayerReader, TellsWhichRecordsOpenAndCloseAGroup) {
  const struct {
    const char* what;
    LayerBuilder layer;
    SectionType type;
  } cases[] = {
      {"layer", LayerBuilder(), SectionType::None},
      {"open", LayerBuilder::Group("g"), SectionType::OpenGroup},
      {"closed", LayerBuilder("g").Section(SectionType::ClosedGroup), SectionType::ClosedGroup},
      {"end", LayerBuilder::GroupEnd(), SectionType::GroupEnd},
      {"deeper", LayerBuilder().Block("lsdk", BigEndian32(1)), SectionType::OpenGroup},
      {"unknown type", LayerBuilder().Block("lsct", BigEndian32(4)), SectionType::None},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOne(c.layer).sectionType, c.type) << c.what;
}

TEST(LayerReader, CutsThePathOfDeepGroupsAndFindsItsWayOut) {
  // The full path of "deep" would take 2000 times two units and four more, 4004, and is cut to the
  // limit. After 1999 ends one group is still open, so the levels must be counted even where the
  // path no longer has room for them.
  std::vector<LayerBuilder> layers(2000, LayerBuilder::Group("g"));
  layers.emplace_back("deep");
  layers.insert(layers.end(), 1999, LayerBuilder::GroupEnd());
  layers.emplace_back("shallow");
  const std::vector names = NamesOf(layers);
  EXPECT_EQ(names.at(2000).size(), kMaxLayerNameUnits);
  EXPECT_EQ(names.back(), u"g\\shallow");
}

TEST(LayerReader, FoldsGroupsNestedDeeperThanSixLevels) {
  // Files mark those groups with a key of their own.
  const auto divider = [](std::string_view name, size_t depth, SectionType type) {
    return LayerBuilder(name).Block(depth > 6 ? "lsdk" : "lsct",
                                    BigEndian32(static_cast<uint32_t>(type)));
  };
  const std::string_view groups = "abcdefghij";
  std::vector<LayerBuilder> topFirst;
  for (size_t depth = 1; depth <= groups.size(); ++depth) {
    topFirst.push_back(divider(groups.substr(depth - 1, 1), depth, SectionType::OpenGroup));
  }
  topFirst.emplace_back("inner");
  // The ends come from the innermost level outwards, each with the key its opening record had. The
  // loop stops once depth reaches 0, so the unsigned counter does not wrap.
  for (size_t depth = groups.size(); depth >= 1; --depth) {
    topFirst.push_back(divider("end", depth, SectionType::GroupEnd));
  }
  topFirst.emplace_back("top");
  const std::vector names = NamesOf(topFirst);
  // The ten groups take indices 0 to 9, which puts the inner layer at 10.
  EXPECT_EQ(names.at(groups.size()), uR"(a\b\c\d\e\f\g\h\i\j\inner)");
  EXPECT_EQ(names.back(), u"top");
}

TEST(LayerReader, FindsTheLayerInformation) {
  const Bytes one = PsdBuilder().Layer(LayerBuilder()).LayerInfo();
  const Bytes two = PsdBuilder().Layer(LayerBuilder()).Layer(LayerBuilder()).LayerInfo();
  const Bytes noLayers = LengthBlock({});
  const Bytes lr16 = BytesOf("8BIMLr16");
  const struct {
    const char* what;
    uint16_t depth;
    Bytes section;
    size_t layers;  // 0: the composite image alone.
    BErrorCode error = ErrNone;
  } cases[] = {
      {"negative count", 8, LengthBlock(Hex("FFFE") + Bytes(two.begin() + 6, two.end())), 2},
      {"in a block", 8, BytesOf("8BIMLayr") + two, 2},
      {"16 bits, in place", 16, two, 2},
      {"16 bits, in place before a block", 16, two + noLayers + lr16 + one, 2},
      {"16 bits, in a block", 16, noLayers + noLayers + lr16 + two, 2},
      {"16 bits, behind mask information and other blocks", 16,
       noLayers + LengthBlock(Bytes(18)) + BytesOf("8BIMPatt") + LengthBlock(Bytes(5)) + Bytes(3) +
           BytesOf("8B64Anno") + noLayers + lr16 + two,
       2},
      {"16 bits, an empty block", 16, noLayers + noLayers + lr16 + noLayers, 0},
      {"16 bits, in the data of a block", 16,
       noLayers + noLayers + BytesOf("8BIMPatt") + LengthBlock(lr16 + two), 0},
      {"16 bits, behind a block that runs past the section", 16,
       noLayers + noLayers + BytesOf("8BIMPatt") + Hex("7FFFFFFF") + lr16 + two, 0},
      {"16 bits, in a block at the start", 16, lr16 + two, 2},
      {"16 bits, blocks without layers", 16, BytesOf("8BIMPatt") + noLayers, 0, ErrInvalidPsd},
  };
  for (const auto& c : cases) {
    const ReadOutcome read = ReadPsd(PsdBuilder().Depth(c.depth).LayerSection(c.section));
    EXPECT_EQ(read.error, c.error) << c.what;
    if (c.error != ErrNone) continue;
    // A file without layers still yields one record, of kind Background, which is counted as none
    // here.
    const bool composite = read.layers.size() == 1 && read.layers[0].kind == LayerKind::Background;
    EXPECT_EQ(composite ? 0 : read.layers.size(), c.layers) << c.what;
  }
}

// Other writers put the layers of a 16-bit file into the section's own layer information.
TEST(LayerReader, TakesTheKeyOfA16BitLayerBlockOnlyWhereABlockStands) {
  const struct {
    const char* what;
    std::string_view name;
    Bytes samples;
    Bytes pixels;
  } cases[] = {
      {"in a name", "Lr16 copy", Hex("0102 0304"), Hex("0103")},
      {"in the samples", "photo", Hex("4C72 3136"), Hex("4C31")},
  };
  for (const auto& c : cases) {
    const LayerBuilder layer = LayerBuilder(c.name).At({0, 0, 2, 1});
    const ReadOutcome read = ReadPsd(
        PsdBuilder()
            .Mode(ColourMode::Greyscale)
            .Depth(16)
            .Size(2, 1)
            .Layer(LayerBuilder(layer).Channel(0, RawData({c.samples})))
            .Layer(LayerBuilder("top").At({0, 0, 1, 1}).Channel(0, RawData({Hex("0900")}))));
    EXPECT_EQ(read.error, ErrNone) << c.what;
    std::vector<std::u16string> names;
    for (const PsdLayerRecord& record : read.layers) names.push_back(record.name);
    EXPECT_THAT(names, ElementsAre(std::u16string(c.name.begin(), c.name.end()), u"top")) << c.what;
    // The checks above do not stop the test, so an empty result has to be kept from the index.
    if (!read.layers.empty()) {
      EXPECT_THAT(RowsOf(read.layers[0].colourDib), ElementsAre(c.pixels)) << c.what;
    }
  }
}

}  // namespace
}  // namespace stratify
