/*
 * Builds and writes the older type-tool block. One walk over the record's elements turns runs into
 * numbered faces and styles, opens a line at each line start and stores each character with the
 * number of the style in force. The total size is then computed from these tables, checked, and
 * written ahead of the content, so each GetSize must count exactly the bytes that its Write puts
 * out. The tables grow and are not reset, which is why an object serves for one Build.
 */
#include "psd/text/type_tool_info.h"

#include <algorithm>

#include "common/errors.h"
#include "platform/numeric.h"
#include "psd/text/block_keys.h"
#include "psd/text/font_mapper.h"

namespace stratify {
namespace {

constexpr uint32_t kFontType = 1;
constexpr uint32_t kUnscaled = 0x10000;
constexpr double kFontSizeUnits = 65535.5;  // To the pixel.

// Sizes in bytes, without the tables and strings.
constexpr size_t kHeaderSize = 12;
// The header's 12, 2 for the version, 48 for six doubles and 1 for the closing byte.
constexpr size_t kBlockSize = 63;
constexpr size_t kFontInfoSize = 4;
// Number 2, type 4, script 2, count of design axes 4.
constexpr size_t kFaceSize = 12;
constexpr size_t kStyleInfoSize = 2;
// Two numbers of 2 bytes, five values of 4 and two single bytes.
constexpr size_t kStyleSize = 26;
// 28 up to and including the line count, 10 for the colour and 1 for the anti-alias flag.
constexpr size_t kTextInfoSize = 39;

void RequireRoomFor(size_t size) {
  // 32767 bytes still pass, 32768 do not.
  if (size > INT16_MAX) throw CBException(ErrFileWrite);
}

// The number of `entry` in `table`, to which it is added when it is new.
template <typename Entry>
uint16_t NumberIn(std::vector<Entry>& table, const Entry& entry) {
  const size_t index = std::ranges::find(table, entry) - table.begin();
  if (index == table.size()) table.push_back(entry);
  // Counting from 1 leaves 0 for characters without a style. The cast loses nothing: AddStyle
  // gives up once the styles pass 32767 bytes, at some 1260 entries, and a new face always brings
  // a new style with it.
  return static_cast<uint16_t>(index + 1);
}

std::string_view StyleName(const TextElement& run) {
  if (run.IsBold()) return run.italic ? "Bold Italic" : "Bold";
  return run.italic ? "Italic" : "Regular";
}

}  // namespace

void TypeToolInfo::Build(LayerTextRecord& record, vcFile& file) {
  transform_ = record.BlockTransform();
  textInfo_.antiAlias = record.antiAlias;
  // With any other transform the placement stays 0, 0; the transform itself is written in both
  // cases.
  if (IsIdentityTextMatrix(record)) {
    textInfo_.placementX = record.placementX;
    textInfo_.placementY = record.placementY;
  }
  AddElements(record);
  // Must come before the clearing and the writing, so that a block that is too large leaves the
  // record and the file untouched.
  RequireRoomFor(GetSize());
  if (!record.keepElements) record.elements.clear();
  Write(file);
}

void TypeToolInfo::AddElements(const LayerTextRecord& record) {
  uint16_t styleNumber = 0;
  int32_t leading = 0;
  for (const TextElement& element : record.elements) {
    if (element.type == TextElementType::Run) {
      // The leading of a line reaches the block through the styles of the runs after its line
      // start, as lines have no field for it.
      styleNumber = AddStyle(element, leading);
    } else if (element.type == TextElementType::LineStart) {
      textInfo_.lines.emplace_back();
      leading = element.leading;
    } else if (element.type == TextElementType::Character) {
      // Characters ahead of the first line start open a line themselves, since back() of an empty
      // vector is undefined.
      if (textInfo_.lines.empty()) textInfo_.lines.emplace_back();
      textInfo_.lines.back().push_back({element.code, styleNumber});
    }
  }
}

uint16_t TypeToolInfo::AddStyle(const TextElement& run, int32_t leading) {
  RequireRoomFor(styleInfo_.GetSize());  // Giving up early keeps the searches short.
  // The block has one colour for all of its text, so the first run decides. This must precede the
  // adding of the style below, which ends the emptiness tested here.
  if (styleInfo_.styles.empty()) textInfo_.colour = run.colour;

  const CFontMapper& mapper = SharedFontMapper(FontMapMode::ByFamily);
  const FontInfo::FontFaceInfo face{
      .fontName = PString(mapper.FamilyToPostScriptA(run.family, run.IsBold(), run.italic)),
      .familyName = PString(run.family),
      .styleName = PString(StyleName(run)),
  };
  const StyleEntry style{
      .faceNumber = NumberIn(fontInfo_.faces, face),
      .size = TruncateSaturated<int32_t>(run.size * kFontSizeUnits),
      .tracking = run.tracking,
      .kerning = TruncateSaturated<int32_t>(run.kerning),
      .leading = leading,
      .baselineShift = run.baselineShift,
      .autoKern = run.autoKern,
  };
  // All fields take part in the comparison: the same face with another leading is another style,
  // while a repeated run gets its earlier number back.
  return NumberIn(styleInfo_.styles, style);
}

size_t TypeToolInfo::GetSize() const {
  return kBlockSize + fontInfo_.GetSize() + styleInfo_.GetSize() + textInfo_.GetSize();
}

void TypeToolInfo::Write(vcFile& file) const {
  file.WriteText(kBlockSignature);
  file.WriteText(kLegacyTypeToolKey);
  // The length leaves out the signature, the key and itself.
  WriteUInt32(file, GetSize() - kHeaderSize);
  WriteUInt16(file, kLegacyBlockVersion);
  for (const double value : transform_) WriteDouble(file, value);
  fontInfo_.Write(file);
  styleInfo_.Write(file);
  textInfo_.Write(file);
  WriteUInt8(file, 0);
}

size_t TypeToolInfo::FontInfo::GetSize() const {
  size_t size = kFontInfoSize;
  for (const FontFaceInfo& face : faces) {
    size +=
        kFaceSize + face.fontName.GetSize() + face.familyName.GetSize() + face.styleName.GetSize();
  }
  return size;
}

void TypeToolInfo::FontInfo::Write(vcFile& file) const {
  WriteUInt16(file, kLegacyFontVersion);
  WriteUInt16(file, faces.size());
  uint16_t number = 0;
  for (const FontFaceInfo& face : faces) {
    // Agrees with the numbers from NumberIn because the table is written in the order in which it
    // was filled.
    WriteUInt16(file, ++number);
    WriteUInt32(file, kFontType);
    face.fontName.Write(file);
    face.familyName.Write(file);
    face.styleName.Write(file);
    WriteUInt16(file, 0);  // script
    WriteUInt32(file, 0);  // design axes
  }
}

size_t TypeToolInfo::StyleInfo::GetSize() const {
  return kStyleInfoSize + kStyleSize * styles.size();
}

void TypeToolInfo::StyleInfo::Write(vcFile& file) const {
  WriteUInt16(file, styles.size());
  uint16_t number = 0;
  for (const StyleEntry& style : styles) {
    WriteUInt16(file, ++number);
    WriteUInt16(file, style.faceNumber);
    // ReadStyles takes the five values up in this same order.
    for (const int32_t value :
         {style.size, style.tracking, style.kerning, style.leading, style.baselineShift}) {
      WriteUInt32(file, value);
    }
    WriteUInt8(file, style.autoKern);
    WriteUInt8(file, 0);  // rotate
  }
}

size_t TypeToolInfo::TextInfo::CharacterCount() const {
  size_t count = 0;
  for (const LineInfo& line : lines) count += line.size();
  return count;
}

size_t TypeToolInfo::TextInfo::GetSize() const {
  return kTextInfoSize + kLegacyLineSize * lines.size() + kLegacyCharacterSize * CharacterCount();
}

void TypeToolInfo::TextInfo::Write(vcFile& file) const {
  WriteUInt16(file, 0);  // type
  WriteUInt32(file, kUnscaled);
  WriteUInt32(file, CharacterCount());
  WriteUInt32(file, placementX);
  WriteUInt32(file, placementY);
  WriteUInt32(file, 1);  // selection start
  WriteUInt32(file, 1);  // selection end
  WriteUInt16(file, lines.size());
  for (const LineInfo& line : lines) WriteLine(file, line);

  WriteUInt16(file, 0);  // colour space: RGB
  // Red lies in the lowest byte and goes first. Multiplying by 0x0101 repeats the byte to fill 16
  // bits, so 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
  for (const int shift : {0, 8, 16}) WriteUInt16(file, (colour >> shift & 0xFF) * 0x0101);
  WriteUInt16(file, 0);  // fourth component
  WriteUInt8(file, antiAlias);
}

void TypeToolInfo::TextInfo::WriteLine(vcFile& file, const LineInfo& line) const {
  // Eight bytes of head here and four for a character below, which kLegacyLineSize and
  // kLegacyCharacterSize must match for the sizes to hold.
  WriteUInt32(file, line.size());
  WriteUInt16(file, 0);  // orientation
  WriteUInt16(file, 0);  // alignment
  for (const StyledChar& character : line) {
    WriteUInt16(file, character.code);
    WriteUInt16(file, character.styleNumber);
  }
}

}  // namespace stratify
