/*
 * Sends PostScript font names through a whole import and export and checks both ends. Travel
 * builds a PSD whose one text layer is set in the font, imports it into a memory stream and
 * gathers family, bold and italic from the records there. It then exports the same records to a
 * second PSD and looks up the font name in that file. The test does this for two tables of names,
 * comparing the face with the table row and the exported name with the one that set out.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "common/byte_reader.h"
#include "platform/unicode.h"
#include "psd/text/font_mapper.h"
#include "tests/support/comma_locale.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/native_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

// A row pairs a PostScript name with the face expected of it. Plain bold and italic mostly become
// flags, while other weights stay in the family: Barlow-BoldItalic is Barlow with both flags,
// Barlow-SemiBoldItalic is the family Barlow SemiBold with italic alone. The system faces hold
// exceptions both ways: HiraginoSans-W6 and AGaramondPro-Semibold are bold, but KozGoPr6N-Bold is
// the family Kozuka Gothic Pr6N B without the flag.
struct Names {
  // Serves twice, as the font of the layer that goes in and as the name that has to come out of
  // the export, letter for letter.
  std::u16string postScript;
  // Family, then bold, then italic. A row that leaves the flags out expects both to be false, so
  // an unwanted bold fails it too.
  FontFace face;
};

// Faces that users pick first, some of Debian's font packages and a sample drawn at random from the
// Google Fonts list.
const Names kFreeFaces[] = {
    {u"NotoSansKR-Regular", {u"Noto Sans KR"}},
    {u"IBMPlexSans-Medium", {u"IBM Plex Sans Medium"}},
    {u"Barlow-SemiBoldItalic", {u"Barlow SemiBold", false, true}},
    {u"Barlow-SemiBold", {u"Barlow SemiBold"}},
    {u"Barlow-BoldItalic", {u"Barlow", true, true}},
    {u"Inter-Regular", {u"Inter"}},
    {u"SourceSans3-Italic", {u"Source Sans 3", false, true}},
    {u"Lato-Black", {u"Lato Black"}},
    {u"NimbusSans-Italic", {u"Nimbus Sans", false, true}},
    {u"C059-BdIta", {u"C059", true, true}},
    {u"NotoSansCJKjp-Bold", {u"Noto Sans CJK JP", true, false}},
    {u"NotoSerif-CondensedSemiBoldItalic", {u"Noto Serif Condensed SemiBold", false, true}},
    {u"DejaVuSansMono-BoldOblique", {u"DejaVu Sans Mono", true, true}},
    {u"LinLibertineO", {u"Linux Libertine O"}},
    {u"JosefinSans-BoldItalic", {u"Josefin Sans", true, true}},
    {u"Mohave-LightItalic", {u"Mohave Light", false, true}},
    {u"MontserratUnderline-ThinItalic", {u"Montserrat Underline Thin", false, true}},
    {u"Georama-Regular", {u"Georama"}},
    {u"LibertinusSerif-SemiBold", {u"Libertinus Serif SemiBold"}},
    {u"EncodeSansSemiCondensed-Bold", {u"Encode Sans Semi Condensed", true, false}},
    {u"Mali-SemiBold", {u"Mali SemiBold"}},
    {u"AfacadFlux-ExtraLight", {u"Afacad Flux ExtraLight"}},
    {u"LexendExa-Light", {u"Lexend Exa Light"}},
    {u"Tomorrow-Bold", {u"Tomorrow", true, false}},
    {u"PlaypenSansDeva-Thin", {u"Playpen Sans Deva Thin"}},
    {u"QuattrocentoSans-Regular", {u"Quattrocento Sans"}},
    {u"Foldit-Medium", {u"Foldit Medium"}},
    {u"Exo2-ExtraLight", {u"Exo 2 ExtraLight"}},
    {u"DMSans-SemiBoldItalic", {u"DM Sans SemiBold", false, true}},
    {u"EncodeSans-Black", {u"Encode Sans Black"}},
    {u"Alata-Regular", {u"Alata"}},
    {u"GothicA1-Medium", {u"Gothic A1 Medium"}},
    {u"Grenze-SemiBoldItalic", {u"Grenze SemiBold", false, true}},
    {u"SourceSans3-BlackItalic", {u"Source Sans 3 Black", false, true}},
    {u"IBMPlexSansThaiLooped-Medium", {u"IBM Plex Sans Thai Looped Medium"}},
    {u"PlaywriteBR-Thin", {u"Playwrite BR Thin"}},
    {u"BubblerOne-Regular", {u"Bubbler One"}},
    {u"RobotoMono-SemiBold", {u"Roboto Mono SemiBold"}},
    {u"NotoSerifMyanmar-Black", {u"Noto Serif Myanmar Black"}},
    {u"HankenGrotesk-Italic", {u"Hanken Grotesk", false, true}},
    {u"Alexandria-ExtraBold", {u"Alexandria ExtraBold"}},
    {u"ShipporiMinchoB1-Bold", {u"Shippori Mincho B1", true, false}},
    {u"ElmsSans-ExtraBold", {u"Elms Sans ExtraBold"}},
    {u"NotoSerifOriya-Regular", {u"Noto Serif Oriya"}},
    {u"FiraSansCondensed-Light", {u"Fira Sans Condensed Light"}},
    {u"Aleo-SemiBold", {u"Aleo SemiBold"}},
    {u"WorkSans-Light", {u"Work Sans Light"}},
    {u"CascadiaMono-Italic", {u"Cascadia Mono", false, true}},
    {u"SonsieOne-Regular", {u"Sonsie One"}},
    {u"NotoSerifTC-SemiBold", {u"Noto Serif TC SemiBold"}},
    {u"PlaywriteCA-ExtraLight", {u"Playwrite CA ExtraLight"}},
    {u"Overpass-ExtraBold", {u"Overpass ExtraBold"}},
    {u"AlumniSans-BlackItalic", {u"Alumni Sans Black", false, true}},
    {u"Michroma-Regular", {u"Michroma"}},
    {u"MaterialSymbols-ExtraLight", {u"Material Symbols ExtraLight"}},
    {u"NotoSerifKhojki-Bold", {u"Noto Serif Khojki", true, false}},
    {u"Oswald-SemiBold", {u"Oswald SemiBold"}},
    {u"Prompt-Light", {u"Prompt Light"}},
    {u"GothicA1-ExtraLight", {u"Gothic A1 ExtraLight"}},
    {u"EncodeSansExpanded-SemiBold", {u"Encode Sans Expanded SemiBold"}},
    {u"ScienceGothic-SemiBold", {u"Science Gothic SemiBold"}},
    {u"HankenGrotesk-ExtraLight", {u"Hanken Grotesk ExtraLight"}},
    {u"JosefinSlab-ThinItalic", {u"Josefin Slab Thin", false, true}},
    {u"FlowRounded-Regular", {u"Flow Rounded"}},
};

// Faces that Windows, Office, macOS and design software install, named as those machines name
// them: mostly of weights and widths that are families of their own, whose names a guess would
// change.
const Names kSystemFaces[] = {
    {u"CorbelLight", {u"Corbel Light"}},
    {u"CorbelLight-Italic", {u"Corbel Light", false, true}},
    {u"CalisMTBol", {u"Calisto MT", true, false}},
    {u"Dubai-Regular", {u"Dubai"}},
    {u"Dubai-Medium", {u"Dubai Medium"}},
    {u"MalgunGothic-Semilight", {u"Malgun Gothic Semilight"}},
    {u"NirmalaText-Semilight", {u"Nirmala Text Semilight"}},
    {u"Microsoft Himalaya", {u"Microsoft Himalaya"}},
    {u"Ming-Lt-HKSCS-ExtB", {u"MingLiU_HKSCS-ExtB"}},
    {u"Marlett", {u"Marlett"}},
    {u"DengXian-Bold", {u"DengXian", true, false}},
    {u"DengXian-Light", {u"DengXian Light"}},
    {u"YuGothicUI-Semibold", {u"Yu Gothic UI Semibold"}},
    {u"YuMincho-Demibold", {u"Yu Mincho Demibold"}},
    {u"NirmalaUI-Semilight", {u"Nirmala UI Semilight"}},
    {u"SFProDisplay-Semibold", {u"SF Pro Display Semibold"}},
    {u"SFProDisplay-UltralightItalic", {u"SF Pro Display Ultralight", false, true}},
    {u"SFProText-MediumItalic", {u"SF Pro Text Medium", false, true}},
    {u"SFProRounded-Black", {u"SF Pro Rounded Black"}},
    {u"SFCompactDisplay-Heavy", {u"SF Compact Display Heavy"}},
    {u"SFCompactText-SemiboldItalic", {u"SF Compact Text Semibold", false, true}},
    {u"SFCompactRounded-Bold", {u"SF Compact Rounded", true, false}},
    {u"SFMono-Regular", {u"SF Mono"}},
    {u"SFMono-LightItalic", {u"SF Mono Light", false, true}},
    {u"PingFangSC-Ultralight", {u"PingFang SC Ultralight"}},
    {u"PingFangTC-Medium", {u"PingFang TC Medium"}},
    {u"PingFangHK-Thin", {u"PingFang HK Thin"}},
    {u"HiraginoSans-W0", {u"Hiragino Sans W0"}},
    {u"HiraginoSans-W6", {u"Hiragino Sans", true, false}},
    {u"HiraKakuStdN-W8", {u"Hiragino Kaku Gothic StdN"}},
    {u"HiraMaruProN-W4", {u"Hiragino Maru Gothic ProN"}},
    {u"HelveticaNeue-CondensedBold", {u"Helvetica Neue Condensed", true, false}},
    {u"HelveticaNeue-CondensedBlack", {u"Helvetica Neue Condensed Black"}},
    {u"Futura-CondensedMedium", {u"Futura Condensed"}},
    {u"Futura-CondensedExtraBold", {u"Futura Condensed ExtraBold"}},
    {u"GillSans-SemiBoldItalic", {u"Gill Sans SemiBold", false, true}},
    {u"Baskerville-SemiBold", {u"Baskerville SemiBold"}},
    {u"AvenirNextCondensed-UltraLightItalic", {u"Avenir Next Condensed Ultra Light", false, true}},
    {u"AmericanTypewriter-CondensedBold", {u"American Typewriter Condensed", true, false}},
    {u"AppleSDGothicNeo-SemiBold", {u"Apple SD Gothic Neo SemiBold"}},
    {u"ArialHebrew-Light", {u"Arial Hebrew Light"}},
    {u"BodoniSvtyTwoOSITCTT-BookIt", {u"Bodoni 72 Oldstyle", false, true}},
    {u"BradleyHandITCTT-Bold", {u"Bradley Hand", true, false}},
    {u"Charter-BlackItalic", {u"Charter Black", false, true}},
    {u"DamascusSemiBold", {u"Damascus SemiBold"}},
    {u"IowanOldStyle-Roman", {u"Iowan Old Style"}},
    {u"Athelas-Regular", {u"Athelas"}},
    {u"Marion-Regular", {u"Marion"}},
    {u"Seravek-ExtraLight", {u"Seravek ExtraLight"}},
    {u"Superclarendon-Regular", {u"Superclarendon"}},
    {u"Superclarendon-BlackItalic", {u"Superclarendon Black", false, true}},
    {u"Kefa-Regular", {u"Kefa"}},
    {u"Luminari-Regular", {u"Luminari"}},
    {u"KohinoorDevanagari-Regular", {u"Kohinoor Devanagari"}},
    {u"KohinoorTelugu-Medium", {u"Kohinoor Telugu Medium"}},
    {u"SavoyeLetPlain", {u"Savoye LET"}},
    {u"DiwanMishafi", {u"Mishafi"}},
    {u"Optima-ExtraBlack", {u"Optima ExtraBlack"}},
    {u"Thonburi-Light", {u"Thonburi Light"}},
    {u"ZapfDingbatsITC", {u"Zapf Dingbats"}},
    {u"MyriadPro-BlackIt", {u"Myriad Pro Black", false, true}},
    {u"AGaramondPro-Semibold", {u"Adobe Garamond Pro", true, false}},
    {u"AdobeTextPro-It", {u"Adobe Text Pro", false, true}},
    {u"AJensonPro-Regular", {u"Adobe Jenson Pro"}},
    {u"SourceHanSans-Regular", {u"Source Han Sans"}},
    {u"SourceHanSansK-Normal", {u"Source Han Sans K Normal"}},
    {u"SourceHanSansJP-Heavy", {u"Source Han Sans JP Heavy"}},
    {u"SourceHanSansCN-ExtraLight", {u"Source Han Sans CN ExtraLight"}},
    {u"Skia-Regular_Light-Condensed", {u"Skia Light Condensed"}},
    {u"STSongti-SC-Black", {u"Songti SC Black"}},
    {u"STHeitiTC-Medium", {u"Heiti TC Medium"}},
    {u"SukhumvitSet-Text", {u"Sukhumvit Set"}},
    {u"SignPainter-HouseScriptSemibold", {u"SignPainter HouseScript Semibold"}},
    {u"ITFDevanagari-Demi", {u"ITF Devanagari Demi"}},
    {u"KohinoorTelugu-Semibold", {u"Kohinoor Telugu Semibold"}},
    {u"PTSans-NarrowBold", {u"PT Sans Narrow", true, false}},
    {u"PTSerif-CaptionItalic", {u"PT Serif Caption", false, true}},
    {u"NewPeninimMT-BoldInclined", {u"New Peninim MT", true, true}},
    {u"IowanOldStyle-BlackItalic", {u"Iowan Old Style Black", false, true}},
    {u"AppleSDGothicNeo-Heavy", {u"Apple SD Gothic Neo Heavy"}},
    {u"AppleBraille-Pinpoint8Dot", {u"Apple Braille Pinpoint 8 Dot"}},
    {u"Phosphate-Inline", {u"Phosphate Inline"}},
    {u"Handwriting-Dakota", {u"Handwriting - Dakota"}},
    {u"NotoNastaliqUrdu", {u"Noto Nastaliq Urdu"}},
    {u"CourierStd-Oblique", {u"Courier Std", false, true}},
    {u"CourierStd-BoldOblique", {u"Courier Std", true, true}},
    {u"AdobeThai-Regular", {u"Adobe Thai"}},
    {u"AdobeGurmukhi-Regular", {u"Adobe Gurmukhi"}},
    {u"KozGoPr6N-Bold", {u"Kozuka Gothic Pr6N B"}},
    {u"MinionVariableConcept-Roman", {u"Minion Variable Concept"}},
    {u"AdobeFanHeitiStd-Bold", {u"Adobe Fan Heiti Std B"}},
    {u"TrajanColor-Concept", {u"Trajan Color Concept"}},
};

// "Barlow SemiBold, italic".
std::string Describe(const FontFace& face) {
  // Puts the three parts into one string, so that a single comparison covers them and a failure
  // prints the face in words.
  return Utf16ToUtf8(face.family) + (face.bold ? ", bold" : "") + (face.italic ? ", italic" : "");
}

// The first name in the font set of a PSD's first text layer, which has no parentheses.
std::string FirstFontOf(std::string_view file) {
  // The name is a string in parentheses that starts with FE FF, the byte order mark of big-endian
  // UTF-16. With the mark in the search text, the position after the match is that of the first
  // character.
  constexpr std::string_view kName = "/Name (\xFE\xFF";
  // Without a /FontSet the inner search gives npos, and a search that starts at npos finds nothing
  // either, so the one check below covers both misses.
  const size_t start = file.find(kName, file.find("/FontSet"));
  if (start == file.npos) return "none";
  std::u16string name;
  // Goes by two bytes, one UTF-16 unit at a time, and looks for the closing parenthesis where a
  // high byte would stand, so a low byte of 29 does not end the name. The bound on at + 1 keeps a
  // file that stops in the middle of a unit from being read past its end.
  for (size_t at = start + kName.size(); at + 1 < file.size() && file[at] != ')'; at += 2) {
    // The bytes 00 41 give U+0041, the letter A. Both go through uint8_t first, since a signed
    // char of 80 or above would spread its sign over the other byte.
    name += static_cast<char16_t>(static_cast<uint8_t>(file[at]) << 8 |
                                  static_cast<uint8_t>(file[at + 1]));
  }
  return Utf16ToUtf8(name);
}

// The face of the story that the import makes of a text layer set in `font`, and the font that the
// export of that import's records names.
struct Journey {
  // In the form that Describe gives, so that it compares with a described table row.
  std::string imported;
  // In UTF-8, or "none" when the search finds no name.
  std::string exported;
};

// The expectations in here do not abort, so a failed import is reported and the trip still goes on
// to the export. An ASSERT could not be used, as it returns without a value.
Journey Travel(const std::u16string& font) {
  // Declared first and so destroyed last: it lasts through the import, the reading of the records
  // and the export.
  const CommaLocale locale;
  const TempFolder folder;
  FilterClient client;
  // A single font goes in, so taking the first definition and the first exported name is enough.
  const Type6Block text{.fonts = {font}};
  // The layer has pixels besides its text block, 4 by 2 of them, and lies within the page of 10 by
  // 10.
  const LayerBuilder layer =
      LayerBuilder().At({1, 2, 5, 4}).Fill({0, 0, 0}).Block("TySh", text.Build());
  MemoryStream imported;
  EXPECT_EQ(client.Import(folder.Write(u"in.psd", PsdBuilder().Size(10, 10).Layer(layer).Build()),
                          &imported),
            Outcome{S_OK});

  // Starts with an empty family, and the records of the whole stream fill it in.
  FontFace face;
  for (const NativeRecord& record : ParseNativeStream(imported.contents)) {
    // The empty family tells that no definition has been taken yet. Without that check a second
    // definition would append its name to the first.
    if (record.tag == TagFontDefinition && face.family.empty()) {
      ByteReader name(record.payload);
      // The payload begins with the name in little-endian UTF-16, ended by a zero unit. The
      // assignment sits in the condition so that the zero ends the loop without being added to the
      // family.
      for (char16_t unit; (unit = name.LittleEndian<char16_t>()) != 0;) face.family += unit;
    }
    // A flag is set once its record turns up anywhere in the stream, whatever its payload. The |=
    // keeps an earlier hit when records with other tags follow.
    face.bold |= record.tag == TagBold;
    face.italic |= record.tag == TagItalic;
  }

  // The import leaves its stream behind the last byte written, and the export reads from where a
  // stream stands. A new stream over the same bytes starts at the front.
  MemoryStream input(imported.contents);
  EXPECT_EQ(client.Export(folder.PathOf(u"out.psd"), &input), Outcome{S_OK});
  // Searches the bytes of the file as text instead of parsing it, which rests on the font set
  // lying there uncompressed.
  return {Describe(face), FirstFontOf(AsText(folder.Read(u"out.psd")))};
}

// One bad name fails without hiding the rows after it. DMSans-SemiBoldItalic, for example, has to
// import as "DM Sans SemiBold, italic" and to leave the export as DMSans-SemiBoldItalic again.
TEST(FontNames, ComeBackThroughImportAndExport) {
  // The tables differ in length and therefore in type. Spans give the list one element type.
  for (const auto& faces :
       {std::span<const Names>(kFreeFaces), std::span<const Names>(kSystemFaces)}) {
    for (const auto& [postScript, face] : faces) {
      const Journey journey = Travel(postScript);
      // The compared texts hold the family and not the PostScript name, so the message adds it to
      // point to the row.
      EXPECT_EQ(journey.imported, Describe(face)) << Utf16ToUtf8(postScript);
      EXPECT_EQ(journey.exported, Utf16ToUtf8(postScript));
    }
  }
}

}  // namespace
}  // namespace stratify
