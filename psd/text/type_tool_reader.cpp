/*
 * Parses an older type-tool block into a LayerTextRecord. Its parts lie one behind the other, so
 * they must be read in order: faces by id, styles that copy their face, the characters of the
 * lines, then the colour. MakeElements finally joins them into one flat list of line starts, runs
 * and characters. Errors travel as exceptions up to ReadTypeToolText, which answers them as a
 * code; the record may be partly filled by then.
 */
#include "psd/text/type_tool_reader.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "common/byte_reader.h"
#include "platform/numeric.h"
#include "psd/text/block_keys.h"
#include "psd/text/font_mapper.h"

namespace stratify {
namespace {

constexpr uint16_t kHsbSpace = 1;
constexpr uint16_t kOtherAlignment = 2;
constexpr uint16_t kNoStyle = 0;
constexpr double kFull16 = 65535;

// Faces by id, each as a run of which only the font is filled in.
using Faces = std::map<uint16_t, TextElement>;

// The leading is kept beside the run because in the finished list it belongs to the line start,
// not to the run.
struct Style {
  TextElement run;
  int32_t leading;
};

struct Styles {
  std::map<uint16_t, Style> byId;
  int32_t firstLeading = 0;
};

struct Character {
  char16_t code;
  uint16_t styleId;
};

std::string_view ReadName(ByteReader& block) {
  const std::string_view name = block.Text(block.U8());
  // The name ends at its first zero byte; without one, find answers npos and substr keeps it all.
  return name.substr(0, name.find('\0'));
}

Faces ReadFaces(ByteReader& block) {
  Faces faces;
  for (uint16_t left = block.U16(); left > 0; --left) {
    const uint16_t id = block.U16();
    block.Skip(4);    // font type
    // The result is not needed, but the call moves the reader past the name.
    ReadName(block);  // font name
    const std::string_view family = ReadName(block);
    const std::string_view style = ReadName(block);
    block.Skip(2);                          // script
    // Widened first, as a count of 0x40000000 times 4 would wrap to 0 in 32 bits.
    block.Skip(uint64_t{block.U32()} * 4);  // design axes

    const bool boldItalic = style == "Bold Italic";
    TextElement run{.type = TextElementType::Run, .styleWord = 1, .styleFlag = 1};
    // The stored family is looked up as a PostScript name and just the resulting family is kept;
    // bold and italic follow from the style name alone.
    run.family = SharedFontMapper(FontMapMode::ByPostScript).PostScriptToFamilyA(family).family;
    run.italic = boldItalic || style == "Italic";
    run.weight =
        boldItalic || style == "Bold" ? TextElement::kBoldWeight : TextElement::kRegularWeight;
    // When an id is repeated, the first face stays.
    faces.try_emplace(id, std::move(run));
  }
  return faces;
}

// Styles that no character may use are left out.
Styles ReadStyles(ByteReader& block, const Faces& faces) {
  Styles styles;
  for (uint32_t i = 0, count = block.U16(); i < count; ++i) {
    const uint16_t id = block.U16();
    const auto face = faces.find(block.U16());
    // A style with an unknown face is still read to its end, so that the next one starts at the
    // right place.
    TextElement run = face == faces.end() ? TextElement{} : face->second;
    run.size = block.U16();
    // Whole pixels and a fraction of 65535: 12 and 32768 give about 12.5.
    run.size += block.U16() / kFull16;
    run.tracking = block.I32();
    const int32_t kerning = block.I32();
    const int32_t leading = block.I32();
    run.baselineShift = block.I32();
    run.autoKern = block.U8() != 0;
    run.kerning = run.autoKern ? 0 : kerning;
    block.Skip(1);  // rotation

    // Taken from the first style of the table even when that style is left out below.
    if (i == 0) styles.firstLeading = leading;
    // Id 0 must stay out because MakeElements uses it to say that no run is open.
    if (id != kNoStyle && face != faces.end()) styles.byId.try_emplace(id, Style{run, leading});
  }
  return styles;
}

// Reads the placement and the alignment into `record`, and answers the characters of all lines.
std::vector<Character> ReadLines(ByteReader& block, LayerTextRecord& record) {
  block.Skip(6);  // type, scaling
  const uint64_t characterCount = block.U32();
  record.placementX = block.I32();
  record.placementY = block.I32();
  block.Skip(8);  // selection
  const uint32_t lineCount = block.U16();
  // The colour follows the lines directly, so the slice has to cover exactly what the two counts
  // announce.
  ByteReader lines =
      block.Slice(lineCount * kLegacyLineSize + characterCount * kLegacyCharacterSize);

  std::vector<Character> characters;
  for (uint32_t i = 0; i < lineCount; ++i) {
    const uint64_t size = uint64_t{lines.U32()} * kLegacyCharacterSize;
    lines.Skip(2);  // orientation
    const uint16_t alignment = lines.U16();
    // 0 and 1 pass, and anything larger becomes 2.
    if (i == 0) record.alignment = std::min(alignment, kOtherAlignment);
    // The count of the whole text says where the last line ends.
    const uint64_t leastSize = i + 1 == lineCount ? lines.Remaining() : 0;
    // The last line takes at least all that remains: if it claims 3 characters and 5 are left, it
    // gets 5.
    ByteReader line = lines.Slice(std::max(size, leastSize));
    while (!line.AtEnd()) characters.push_back({line.U16(), line.U16()});
  }
  return characters;
}

uint32_t ReadColour(ByteReader& block) {
  const uint16_t space = block.U16();
  // Braced initialisers run from left to right, so the components keep their order. All four are
  // read in any colour space, for the flag behind them to be found.
  const uint16_t c[] = {block.U16(), block.U16(), block.U16(), block.U16()};
  // Outside HSB the low byte of each component is taken, so 0x8080 gives 0x80.
  const auto [red, green, blue] = space == kHsbSpace
                                      ? HsbToRgb(c[0], c[1], c[2])
                                      : std::array{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
  // Red 255, green 128 and blue 0 give 0x0080FF.
  return red | green << 8 | blue << 16;
}

std::vector<TextElement> MakeElements(std::span<const Character> characters, const Styles& styles,
                                      uint32_t colour) {
  std::vector<TextElement> elements;
  elements.push_back({.type = TextElementType::LineStart, .leading = styles.firstLeading});
  uint16_t runStyle = kNoStyle;
  size_t newLines = 0;  // The last elements, which wait for a run to give them its leading.
  for (const Character& character : characters) {
    if (character.code == u'\r') {
      elements.push_back({.type = TextElementType::LineStart});
      // Makes the next character open a run even if its style is unchanged, as a run ends at a
      // line start.
      runStyle = kNoStyle;
      ++newLines;
    }
    // Also drops the return that has just opened a line.
    if (character.code < u' ') continue;
    if (runStyle == kNoStyle || character.styleId != runStyle) {
      const auto style = styles.byId.find(character.styleId);
      // Thrown just for characters that are kept; a control character may carry any style id.
      if (style == styles.byId.end()) throw CBException(ErrInvalidPsd);
      // Two returns and then a letter leave two line starts waiting, and both get the leading of
      // the letter's style. Those that no character follows keep 0, meaning none is given. The
      // exchange resets the count, so later runs on the line change nothing.
      for (TextElement& line : std::span(elements).last(std::exchange(newLines, 0))) {
        line.leading = style->second.leading;
      }
      elements.emplace_back(style->second.run).colour = colour;
      runStyle = character.styleId;
    }
    elements.push_back({.type = TextElementType::Character, .code = character.code});
  }
  return elements;
}

void ReadBlock(ByteReader block, LayerTextRecord& record) {
  // Assigning a whole record also returns the fields not named here to their defaults, so nothing
  // of an earlier use remains.
  record = {.version = LayerTextRecord::kVersion,
            .enabled = true,
            .layoutVersion = LayerTextRecord::kLayoutVersion,
            .typeCode = LayerTextRecord::kTypeCode,
            .auxValues = {0.0, 0.0, 1.0}};
  const uint16_t version = block.U16();
  // The same order as in BlockTransform, with the two offsets last.
  for (double* value : {&record.xx, &record.xy, &record.yx, &record.yy, &record.tx, &record.ty}) {
    *value = block.Double();
  }
  const uint16_t fontVersion = block.U16();
  if (version != kLegacyBlockVersion && fontVersion != kLegacyFontVersion) {
    throw CBException(ErrInvalidPsd);
  }

  // The argument is evaluated before ReadStyles starts, so the faces are read first, as they are
  // stored.
  const Styles styles = ReadStyles(block, ReadFaces(block));
  const std::vector<Character> characters = ReadLines(block, record);
  const uint32_t colour = ReadColour(block);
  record.antiAlias = block.U8() != 0;
  record.elements = MakeElements(characters, styles, colour);
}

}  // namespace

BErrorCode ReadTypeToolText(std::span<const uint8_t> block, LayerTextRecord& record) {
  return ErrorCodeOf([&] { ReadBlock(ByteReader(block), record); });
}

std::array<uint8_t, 3> HsbToRgb(uint16_t hue, uint16_t saturation, uint16_t brightness) {
  // 65535 scales to 360 degrees, which the remainder turns into 0; without it the table of six
  // sectors would be indexed with 6.
  const int degrees = RoundSaturated<int>(hue / (kFull16 / 360)) % 360;
  // Kept as a double, like `f`, so that the divisions below do not drop fractions.
  const double s = RoundSaturated<uint8_t>(saturation / (kFull16 / 255));
  const uint8_t v = RoundSaturated<uint8_t>(brightness / (kFull16 / 255));
  const double f = degrees % 60;
  // `p` is the lowest component; across a sector `q` falls from `v` towards `p` and `t` rises from
  // `p` towards `v`. At 20 degrees with full saturation and brightness they are 0, 170 and 85, and
  // the first sector gives 255, 85, 0.
  const uint8_t p = RoundSaturated<uint8_t>((255 - s) * v / 255);
  const uint8_t q = RoundSaturated<uint8_t>((255 - s * f / 60) * v / 255);
  const uint8_t t = RoundSaturated<uint8_t>((255 - (255 - f * 255 / 60) * s / 255) * v / 255);
  const std::array<uint8_t, 3> sectors[] = {{v, t, p}, {q, v, p}, {p, v, t},
                                            {p, q, v}, {t, p, v}, {v, p, q}};
  return sectors[degrees / 60];
}

}  // namespace stratify
