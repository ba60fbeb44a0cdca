/*
 * Assembles small PSD files and native record streams in memory from the builders of the test
 * support. The PSD functions chain calls of PsdBuilder and LayerBuilder; the stream functions list
 * records in order and then frame them. Objects in the streams refer to earlier records by number,
 * so the order of the lists is part of their meaning.
 */
#include "tests/support/documents.h"

#include "tests/support/native_document.h"
#include "tests/support/png_builder.h"
#include "tests/support/profiles.h"
#include "tests/support/psd_builder.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

const NativeRecord kDown{TagDown}, kUp{TagUp};

LayerBuilder RedLayer(std::string_view name) {
  return LayerBuilder(name).At({1, 1, 3, 3}).Fill({255, 0, 0});
}

// The headers of 160 x 120 pixels, and enough behind them for several reads of the stream.
Bytes Jpeg() {
  return Hex("FFD8 FFC0 0011 08 0078 00A0 03 012200 021100 031100") +
         Hex("FFDA 000C 03 0100 0200 0300 003F00") + Noise(34'000);
}

}  // namespace

Bytes LayeredPsd() {
  const Type6Block type6{.styles = {{1, "/FontSize 10.5"}, {2, "/Underline true"}},
                         .fonts = {u"TimesNewRomanPS-BoldMT"}};
  const LegacyBlock legacy{.faces = {{1, "CourierNewPSMT"}}};
  // Two rows of two samples, to match the 2 x 2 pixels of the mask's rectangle {1, 1, 3, 3}.
  const Bytes mask = RleData({Hex("00 40"), Hex("80 FF")});
  // 64 x 64 = 4096 samples, one raw channel that the first layer uses for all three colours.
  const Bytes noise = RawData({Noise(64 * 64)});
  // Layers go from the bottom up, so GroupEnd comes before the layers of the group and Group after
  // them.
  return PsdBuilder()
      .Size(64, 64)
      .Resolution(144)
      .Layer(
          LayerBuilder().At({0, 0, 64, 64}).Channel(0, noise).Channel(1, noise).Channel(2, noise))
      .Layer(LayerBuilder::GroupEnd().At({0, 0, 1, 1}).Fill({0, 0, 0}))  // Some programs do.
      .Layer(RedLayer("masked").Mask({1, 1, 3, 3}, 0, mask).Opacity(100).Blend("mul "))
      .Layer(RedLayer("clear").Alpha(9).UnicodeName(u"A name too long for a short string"))
      .Layer(LayerBuilder::Group("group"))
      .Layer(RedLayer("text").Block("TySh", type6.Build()))
      .Layer(LayerBuilder("legacy text").Block("tySh", legacy.Build()))  // As exported: no pixels.
      .Build();
}

Bytes ProfiledPsd() {
  return PsdBuilder()
      .Resource(ImageResourceId::IccProfile, SwappedRgbProfile())
      .Composite(RleData({{200}, {100}, {0}}))
      .Build();
}

Bytes CmykPsd() {
  return PsdBuilder()
      .Mode(ColourMode::Cmyk)
      .Layer(LayerBuilder().At({0, 0, 1, 1}).Fill({10, 200, 90, 250}).Alpha(128))
      .Build();
}

Bytes BitmapStream() {
  // A chunk that the decoder passes over makes the record one whose PNG file is read from the
  // stream in part.
  const PngBuilder clear{.type = PngType::Rgba,
                         .rows = {Hex("10203040"), Hex("50607080")},
                         .chunks = PngChunk("prVt", Noise(70'000))};
  // The one pixel has index 1, which is the second palette entry, 040506.
  const PngBuilder indexed{
      .type = PngType::Palette, .rows = {{1}}, .chunks = PngChunk("PLTE", Hex("010203 040506"))};
  // Counted from 1, the two bitmaps are records 3 and 4, the numbers that the BitmapObjectRecords
  // below give. A record put before them shifts both.
  const NativeRecords plain = {ResolutionRecord(72), PageRecord(8000, 8000),
                               BitmapRecord(clear.Build()), BitmapRecord(indexed.Build())};
  // The end marker is the last record inside the compressed data; the records of `last` follow
  // uncompressed.
  const NativeRecords compressed = {{TagThumbnail, Jpeg()},
                                    LayerRecord(u"A group with a long name\\clear"),
                                    BitmapObjectRecord(3, 1000, 7000),
                                    kDown,
                                    {TagFlatTransparency, Hex("7F 02")},
                                    kUp,
                                    {TagEndCompression}};
  const NativeRecords last = {
      LayerRecord(u"indexed"), BitmapObjectRecord(4, 3000, 4000), {TagEndOfFile}};
  return NativeMagic() + Framed(plain) + CompressedSection(Framed(compressed)) + Framed(last);
}

Bytes TextStream() {
  const NativeRecord story{TagTextStory, Bytes(12)};
  const NativeRecord font{TagFontDefinition, LeName(u"Courier New") + LeName(u"Courier New")};
  // The typeface and colour references name records by position, counted from 1 and with kDown
  // included: the font is record 6 and the colour record 7. An added record before them needs new
  // numbers. The second story has nothing after it, so the stream ends within it.
  return NativeStream({ResolutionRecord(72),
                       PageRecord(8000, 8000),
                       LayerRecord(u"text"),
                       story,
                       kDown,
                       font,
                       {TagRgbColour, Hex("FF3300")},
                       {TagTypeface, Le32(6)},
                       {TagColourRef, Le32(7)},
                       {TagTextString, LeUnits(u"Too long for a short string")},
                       kUp,
                       LayerRecord(u"legacy text"),
                       story});
}

}  // namespace stratify
