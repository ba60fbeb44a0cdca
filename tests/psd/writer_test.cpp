/*
 * Writes documents with WritePsdFile, or image resources alone with WriteImageResources, and
 * compares the result with bytes spelled out by hand. Tests of accepted documents go through
 * Written, which writes to a temporary folder, reads the file back and cuts it into sections by
 * the lengths stored in it. Layers start from EmptyLayer or LayerOf, expected bytes from Hex,
 * BytesOf and Times. The last two tests check refusals: the error, the message boxes and what is
 * left in the folder.
 */
#include "psd/writer.h"

#include <gmock/gmock.h>

#include <ctime>
#include <functional>
#include <utility>

#include "common/byte_reader.h"
#include "common/file_memory.h"
#include "psd/resource_writer.h"
#include "tests/support/dibs.h"
#include "tests/support/message_box_log.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Layers = std::vector<PsdLayerRecord>;

// The page is 10 x 4 pixels by layerRect; placement and bitmaps keep their defaults. The expected
// composites count on that size.
PsdLayerRecord EmptyLayer(std::u16string name = u"A") {
  return {.layerRect = {0, 0, 10, 4},
          .name = std::move(name),
          .opacity = kOpaque,
          .kind = LayerKind::Pixel,
          .resolution = 96};
}

// The size is read before the move, which leaves `colour` null.
PsdLayerRecord LayerOf(DibPtr colour) {
  PsdLayerRecord layer = EmptyLayer();
  layer.placement = {0, 0, colour->Width(), colour->Height()};
  layer.colourDib = std::move(colour);
  return layer;
}

// No two neighbouring bytes of a channel are equal.
DibPtr Stripes(int32_t width, int32_t height) {
  DibPtr dib = MakeDib(width, height, 24);
  for (int32_t y = 0; y < height; ++y) {
    // Samples of one channel lie three bytes apart and so differ by 3 modulo 256, also where the
    // value wraps. Run-length coding finds no run in them.
    for (size_t i = 0; i < dib->Row(y).size(); ++i) dib->Row(y)[i] = static_cast<uint8_t>(i + y);
  }
  return dib;
}

Bytes Times(size_t count, const Bytes& bytes) {
  Bytes all;
  while (count-- > 0) all = std::move(all) + bytes;
  return all;
}

// The argument spells out id, name, length and data, and the filler byte after odd data too:
// `1C020000020002 00` is seven bytes and one of filler.
Bytes Resource(std::string_view idAndData) { return BytesOf("8BIM") + Hex(idAndData); }

// An empty mask block, then 0x28 = 40 bytes of ranges, ten entries of four bytes, expected alike
// for records with three and four channels.
const Bytes kNoMaskAndFullRanges = Hex("00000000 00000028") + Times(10, Hex("0000FFFF"));

struct Sections {
  Bytes header, resources, layerInfo, composite;
};

// Each length is read just before the bytes it counts, so these statements must keep the order of
// the file. EXPECT lets the cutting go on after a failure; gtest's ASSERT needs a function
// returning void.
Sections Written(const Layers& layers, const Bytes& thumbnail = {}) {
  const TempFolder folder;
  EXPECT_EQ(WritePsdFile(folder.PathOf(u"a.psd"), layers, thumbnail), ErrNone);
  const Bytes bytes = folder.Read(u"a.psd");
  ByteReader file(bytes);
  Sections sections;
  // 26 bytes of file header and the four-byte length of the colour mode data, which is 0, so the
  // resources follow at once.
  sections.header = BytesOf(file.Take(30));
  sections.resources = BytesOf(file.Take(file.U32()));
  ByteReader layersAndMasks = file.Slice(file.U32());
  sections.layerInfo = BytesOf(layersAndMasks.Take(layersAndMasks.U32()));
  EXPECT_EQ(sections.layerInfo.size() % 4, 0u);
  EXPECT_EQ(layersAndMasks.U32(), 0u);  // The global layer mask has no data.
  EXPECT_TRUE(layersAndMasks.AtEnd());
  sections.composite = BytesOf(file.Rest());
  return sections;
}

// An empty range means not found, but an empty `part` gives one too and so counts as not held.
bool Holds(const Bytes& whole, const Bytes& part) {
  return !std::ranges::search(whole, part).empty();
}

TEST(PsdWriter, WritesHeaderResourcesAndAWhiteComposite) {
  Layers layers(5, EmptyLayer());
  layers[0].resolution = 300;
  layers[1].locked = layers[3].locked = true;
  layers[2] = LayerOf(MakeDib(1, 1, 24));
  layers[2].layerRect = {0, 0, 500, 500};  // Only the first layer's counts.

  const Sections file = Written(layers);
  EXPECT_EQ(file.header,
            BytesOf("8BPS") + Hex("0001 000000000000 0003 00000004 0000000A 0008 0003 00000000"));
  // The resolution is 16.16 fixed point, so 300 is 012C0000. Resource 0402 has two bytes for each
  // of the five layers, 0x0A in all.
  EXPECT_EQ(file.resources, Resource("0404 0000 00000007 1C020000020002 00") +
                                Resource("03ED 0000 00000010 012C000000010001 012C000000010001") +
                                Resource("0400 0000 00000002 0003") +
                                Resource("0402 0000 0000000A 0000 0000 0000 0000 0000"));
  // F7 is -9 and repeats the next byte 10 times, the page's width; 12 rows are three channels of
  // four.
  EXPECT_EQ(file.composite, Hex("0001") + Times(12, Hex("0002")) + Times(12, Hex("F7FF")));
}

TEST(PsdWriter, WritesRecordsAndThenTheirChannels) {
  // Bitmap pixels are blue, green, red, but red is written first: 010203 gives 03, 02, 01.
  PsdLayerRecord background = LayerOf(DibOf(24, {Hex("010203")}));
  background.kind = LayerKind::Background;
  PsdLayerRecord layer = LayerOf(DibOf(24, {Hex("102030 102131"), Hex("405060 415060")}));
  layer.transparencyDib = DibOf(8, {Hex("00 80"), Hex("FF FF")});
  // The mask bitmap alone adds nothing to the record: the expected mask block is empty, and the
  // channels are FFFF for transparency and 0 to 2 for colour.
  layer.maskDib = layer.transparencyDib;
  layer.placement = {-1, 2, 1, 4};
  // The short name has one byte a character, so U+65E5 becomes a question mark there; the Unicode
  // name keeps it.
  layer.name = u"\u00E9t\u65E5s";
  layer.opacity = 0x7F;
  layer.blendMode = BlendMode::HostLuminosity;
  layer.hidden = true;

  // 0x0B = 11 bytes a channel: two of compression, two row counts of two bytes, and five bytes of
  // rows, such as 01 30 31 (two literal samples) and FF 60 (60 twice).
  EXPECT_EQ(
      Written({background, layer}).layerInfo,
      Hex("0002") +
          Hex("00000000 00000000 00000001 00000001 0003 000000000006 000100000006 000200000006") +
          BytesOf("8BIMnorm") + Hex("FF 00 01 00 00000048") + kNoMaskAndFullRanges +
          Hex("01410000") + BytesOf("8BIMluni") + Hex("00000008 00000001 0041 0000") +
          Hex("00000002 FFFFFFFF 00000004 00000001 0004") +
          Hex("FFFF0000000B 00000000000B 00010000000B 00020000000B") + BytesOf("8BIMlum ") +
          Hex("7F 00 02 00 00000050") + kNoMaskAndFullRanges + Hex("04E9743F73000000") +
          BytesOf("8BIMluni") + Hex("0000000C 00000004 00E9 0074 65E5 0073") +
          Hex("0001 0002 0003  0001 0002 0002  0001 0002 0001") +
          Hex("0001 0003 0002 010080 FFFF  0001 0003 0002 013031 FF60") +
          Hex("0001 0003 0002 012021 FF50  0001 0002 0003 FF10 014041") +
          Bytes(2));  // up to a multiple of 4
}

TEST(PsdWriter, GivesAGroupRecordADividerAndEmptyChannelsTheirCompression) {
  PsdLayerRecord end = EmptyLayer(u"end");
  end.sectionType = SectionType::GroupEnd;
  end.hidden = true;
  // Without pixels a channel is just its two bytes of compression, hence four lengths of 2 and
  // eight zero bytes at the end.
  EXPECT_EQ(
      Written({end}).layerInfo,
      Hex("0001") + Bytes(16) + Hex("0004 FFFF00000002 000000000002 000100000002 000200000002") +
          BytesOf("8BIMnorm") + Hex("FF 00 3A 00 00000064") + kNoMaskAndFullRanges +
          Hex("03656E64") + BytesOf("8BIMlsct") + Hex("0000000C 00000003") +
          BytesOf("8BIMpass8BIMluni") + Hex("0000000C 00000003 0065 006E 0064 0000") + Bytes(8));
}

TEST(PsdWriter, PutsTheTextBlockBetweenTheTwoNames) {
  const struct {
    LayerKind kind;
    Bytes engineData;
    uint32_t version;
    const char* block;
  } cases[] = {
      {LayerKind::Text, BytesOf("<<>>"), 1, "8BIMTySh"},
      {LayerKind::Text, {}, 1, "8BIMtySh"},
      {LayerKind::Text, {}, 0, "8BIMluni"},
      {LayerKind::Pixel, BytesOf("<<>>"), 1, "8BIMluni"},
  };
  for (const auto& c : cases) {
    PsdLayerRecord layer = EmptyLayer();
    layer.kind = c.kind;
    layer.engineData = c.engineData;
    layer.textRecord.version = c.version;
    const Bytes info = Written({layer}).layerInfo;
    // 01410000 is the padded short name, and the block has to follow it directly. Finding 8BIMluni
    // there proves that no text block was written.
    EXPECT_TRUE(Holds(info, Hex("01410000") + BytesOf(c.block))) << c.block;
    EXPECT_TRUE(Holds(info, BytesOf("8BIMluni"))) << c.block;
  }
}

TEST(PsdWriter, MakesALayerWithoutTransparencyOpaque) {
  const Bytes layerInfo = Written({LayerOf(MakeDib(10, 2, 24))}).layerInfo;
  // 0x0A = 10 bytes: two of compression, two row counts of two, and two rows of F7 FF.
  EXPECT_TRUE(Holds(layerInfo, Hex("0004 FFFF0000000A")));
  EXPECT_TRUE(
      Holds(layerInfo, Hex("0041 0000  0001 0002 0002 F7FF F7FF  0001 0002 0002 F700 F700")));
}

TEST(PsdWriter, CutsOnlyTheShortName) {
  // FFFF ends the ranges and FF is the name's length. Both fill 256 bytes, so no filler follows;
  // 0x25C = 604 is a four-byte count and 600 bytes of text.
  EXPECT_TRUE(Holds(Written({EmptyLayer(std::u16string(300, u'n'))}).layerInfo,
                    Hex("FFFF FF") + Bytes(255, 'n') + BytesOf("8BIMluni") +
                        Hex("0000025C 0000012C") + Times(300, Hex("006E"))));
}

TEST(PsdWriter, WritesImagesLargerThanItsBuffer) {
  PsdLayerRecord layer = LayerOf(Stripes(72, 2000));
  layer.layerRect = {0, 0, 74, 20000};
  Bytes blue = Hex("0001") + Times(2000, Hex("0049"));
  for (int y = 0; y < 2000; ++y) {
    blue.push_back(71);
    for (int x = 0; x < 72; ++x) blue.push_back(static_cast<uint8_t>(3 * x + y));
  }

  const Sections file = Written({layer});
  // Blue is the last channel, and the layer information comes to 458,140 bytes, a multiple of 4,
  // so no filler follows it. Other sizes or names may bring some.
  EXPECT_TRUE(std::ranges::equal(std::span(file.layerInfo).last(blue.size()), blue));
  // B8 repeats FF 73 times and 00 FF adds one: 74 pixels, the width of layerRect and not of the
  // bitmap.
  EXPECT_TRUE(file.composite ==
              Hex("0001") + Times(60000, Hex("0004")) + Times(60000, Hex("B8FF 00FF")));
}

TEST(PsdWriter, StoresTheThumbnailWithItsFiller) {
  Bytes jpeg = Hex("FFD8 FFC0 0011 08 0078 00A1 03 012200 021100 031100") +  // 161 x 120
               Hex("FFDA 000C 03 0100 0200 0300 003F00");
  // The odd size calls for filler. The resource length 0x406 = 1030 counts 28 bytes of header,
  // 1001 of JPEG and the filler, while the inner size stays 0x3E9 = 1001. A row of 161 pixels
  // takes 483 bytes, rounded up to 484 = 0x1E4.
  jpeg.resize(1001);
  EXPECT_TRUE(Holds(Written({EmptyLayer()}, jpeg).resources,
                    Hex("1C020000020002 00") + Resource("040C 0000 00000406") +
                        Hex("00000001 000000A1 00000078 000001E4 0000E2E0 000003E9 0018 0001") +
                        jpeg + Hex("00") + Resource("03ED")));
}

TEST(PsdWriter, StoresTheDescriptionAsIptcDatasets) {
  CFileMemory file(OpenMode::Create);
  WriteImageResources(file, {.headline = "H",
                             .creationDate = 981'201'600,  // 3 February 2001, noon.
                             .byline = std::string(300, 'b'),
                             .rightsNotice = "R",
                             .caption = "Cc"});
  // 0x12B = 299 is 7 + 7 + 6 + 260 + 13 + 6, odd and so followed by filler. The byline is cut to
  // 255 bytes.
  EXPECT_TRUE(Holds(BytesOf(file.Contents()),
                    Resource("0404 0000 0000012B 1C020000020002 1C027800024363 1C0269000148") +
                        Hex("1C025000FF") + Bytes(255, 'b') + Hex("1C02370008") +
                        BytesOf("20010203") + Hex("1C0274000152 00") + Resource("03ED")));
}

// A build whose time_t has 32 bits cannot convert the later date, and must not write another.
TEST(PsdWriter, StoresACreationDateThatTimeTHolds) {
  constexpr int64_t kLater = 4'418'020'800;  // 1 January 2110, noon.
  CFileMemory file(OpenMode::Create);
  WriteImageResources(file, {.creationDate = kLater});
  const Bytes iptc =
      std::in_range<std::time_t>(kLater)
          ? Resource("0404 0000 00000014 1C020000020002 1C02370008") + BytesOf("21100101")
          : Resource("0404 0000 00000007 1C020000020002 00");
  EXPECT_TRUE(Holds(BytesOf(file.Contents()), iptc + Resource("03ED")));
}

TEST(PsdWriter, LeavesTheOldFileWhenItRefusesADocument) {
  const auto with = [](const std::function<void(PsdLayerRecord&)>& change) {
    Layers layers{LayerOf(MakeDib(2, 2, 24))};
    change(layers[0]);
    return layers;
  };
  const auto page = [&](int32_t width, int32_t height) {
    return with([&](auto& layer) { layer.layerRect = {0, 0, width, height}; });
  };
  // Several cases go just past a limit: 32768 layers for a signed 16-bit count, a resolution of
  // 65536 for the whole part of 16.16, a packed row of 65,536 bytes for a 16-bit row count.
  const struct {
    const char* what;
    Layers layers;
    BErrorCode error;
    size_t boxes = 0;
    Bytes thumbnail{};
  } cases[] = {
      {"no layers", {}, ErrInvalidParameter},
      {"too many layers", Layers(32768, EmptyLayer()), ErrInvalidParameter},
      {"blend mode", with([](auto& layer) { layer.blendMode = BlendMode{21}; }), ErrFileWrite},
      {"resolution", with([](auto& layer) { layer.resolution = 65536; }), ErrInvalidParameter},
      {"placement", with([](auto& layer) { layer.placement.right = 3; }), ErrInvalidParameter},
      {"8-bit colours", {LayerOf(MakeDib(2, 2, 8))}, ErrInvalidParameter},
      {"a row of 65,536 bytes", {LayerOf(Stripes(64638, 1))}, ErrInvalidParameter},
      {"empty page", page(10, 0), ErrInvalidParameter, 1},
      {"page too wide", page(INT32_MAX, 1), ErrInvalidParameter, 1},
      {"2 GiB of white", page(2'000'000, INT32_MAX), ErrFileSize},
      {"thumbnail", {EmptyLayer()}, ErrCorruptJpeg, 0, BytesOf("no JPEG")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    MessageBoxLog boxes;
    EXPECT_EQ(WritePsdFile(folder.Write(u"a.psd", BytesOf("old")), c.layers, c.thumbnail), c.error);
    // The old content and the single name show that the target is untouched and no temporary file
    // stays behind.
    EXPECT_EQ(folder.Read(u"a.psd"), BytesOf("old"));
    EXPECT_THAT(folder.Names(), ElementsAre(u"a.psd"));
    EXPECT_EQ(boxes.lines.size(), c.boxes);
  }
}

TEST(PsdWriter, WarnsOfATargetThatCannotBeCreated) {
  const TempFolder folder;
  MessageBoxLog boxes;
  EXPECT_EQ(WritePsdFile(folder.PathOf(u"missing/a.psd"), Layers{EmptyLayer()}, {}), ErrFileCreate);
  EXPECT_THAT(boxes.lines, ElementsAre(StartsWith("Warning: Can't create file.")));
  EXPECT_THAT(folder.Names(), IsEmpty());
}

}  // namespace
}  // namespace stratify
