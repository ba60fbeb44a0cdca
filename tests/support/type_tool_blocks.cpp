/*
 * Builds the bytes of two kinds of text block, taking the values as given without checking them.
 * Both start with a BlockWriter, whose constructor puts down the version and the transform, and
 * both end by taking the bytes from its memory. Type6Block wraps one long text of nested
 * dictionaries, put together by EngineData. LegacyBlock writes faces, styles and lines as binary
 * fields that refer to each other by id.
 */
#include "tests/support/type_tool_blocks.h"

#include <charconv>

#include "common/file_memory.h"

namespace stratify {
namespace {

// A string in parentheses: a byte order mark, then each unit with its high byte first. Escaping
// goes by byte, not by character, so "(" becomes 00 5C 28, and a unit such as U+5C41 gets a
// backslash before its high byte too.
std::string Literal(std::u16string_view text) {
  std::string literal = "(\xFE\xFF";
  for (char16_t unit : text) {
    for (char byte : {static_cast<char>(unit >> 8), static_cast<char>(unit)}) {
      if (byte == '(' || byte == ')' || byte == '\\') literal += '\\';
      literal += byte;
    }
  }
  return literal + ")";
}

// The sheetPath must open exactly one dictionary, because each entry closes three: its own, that
// one and the one around the members.
std::string RunArrays(std::vector<Type6Block::Run> runs, size_t textLength,
                      const std::string& sheetPath) {
  if (runs.empty()) runs.push_back({static_cast<double>(textLength)});
  std::string entries, lengths;
  for (const Type6Block::Run& run : runs) {
    entries += "<< " + sheetPath + " << " + run.members + " >> >> >> ";
    char digits[64];
    // Unlike printf, to_chars ignores the locale, so a fraction keeps its point under a comma
    // locale. A length of 3 becomes "3".
    const auto end = std::to_chars(digits, std::end(digits), run.length, std::chars_format::fixed);
    lengths.append(digits, end.ptr) += ' ';
  }
  return "<< /RunArray [ " + entries + "] /RunLengthArray [ " + lengths + "] >>";
}

std::string EngineData(const Type6Block& block) {
  const size_t length = block.text.size();
  std::string data = "\n\n<< /EngineDict << /Editor << /Text " + Literal(block.text) + " >>";
  data += " /ParagraphRun " + RunArrays(block.paragraphs, length, "/ParagraphSheet << /Properties");
  data += " /StyleRun " + RunArrays(block.styles, length, "/StyleSheet << /StyleSheetData");
  if (!block.box.empty()) {
    data += " /Rendered << /Shapes << /Children [ << /Cookie << /Photoshop << /BoxBounds [ " +
            block.box + " ] >> >> >> ] >> >>";
  }
  data += " >> /ResourceDict << /FontSet [ ";
  for (const auto& font : block.fonts) {
    // A font without a name still takes up an entry, so that those after it keep their index.
    data += font ? "<< /Name " + Literal(*font) + " >> " : "<< >> ";
  }
  // The normal sheet is number 1, counted from 0. Size 99 in sheet 0 would show up if the first
  // sheet were taken instead.
  return data + "] /TheNormalStyleSheet 1 /StyleSheetSet [ << /StyleSheetData << /FontSize 99 >>" +
         " >> << /StyleSheetData << " + block.normalStyle + " >> >> ] >> >>";
}

class BlockWriter : public CFileMemory {
 public:
  BlockWriter(uint16_t version, const BlockTransform& transform)
      : CFileMemory(OpenMode::ReadWrite) {
    U16({version});
    for (double value : transform) WriteBigEndianDouble(value);
  }

  // Lists of int64_t accept signed and unsigned fields side by side. A size_t would be a narrowing
  // error, which is why callers pass std::ssize.
  void U16(std::initializer_list<int64_t> values) {
    for (int64_t value : values) WriteInt16(value, kBigEndian);
  }

  void U32(std::initializer_list<int64_t> values) {
    for (int64_t value : values) WriteInt32(value, kBigEndian);
  }

  // The length goes into a single byte, so a name can have at most 255 characters.
  void Name(std::string_view name) {
    WriteByte(name.size());
    WriteText(name);
  }
};

int64_t Length(const LegacyBlock::Line& line) {
  int64_t length = 0;
  for (const LegacyBlock::Piece& piece : line) length += piece.text.size();
  return length;
}

// The length of the whole text comes first, then each line with its own. Every unit is followed by
// its style: "Hi" in style 1 becomes 'H', 1, 'i', 1.
void WriteLines(BlockWriter& out, const LegacyBlock& block) {
  int64_t length = 0;
  for (const LegacyBlock::Line& line : block.lines) length += Length(line);
  out.U16({0});
  out.U32({0x10000, length, block.x, block.y, 1, 1});
  out.U16({std::ssize(block.lines)});
  for (const LegacyBlock::Line& line : block.lines) {
    out.U32({Length(line)});
    out.U16({u'!', block.alignment});  // An orientation that would show if taken for a character.
    for (const LegacyBlock::Piece& piece : line) {
      for (char16_t unit : piece.text) out.U16({unit, piece.style});
    }
  }
}

}  // namespace

Bytes Type6Block::Build() const {
  const std::string data = EngineData(*this);
  BlockWriter out(1, transform);
  out.U16({50});
  out.U32({16});
  out.WriteText("EngineDatatdta");
  // Counts bytes of the finished text, escapes included.
  out.U32({std::ssize(data)});
  out.WriteText(data);
  return BytesOf(out.Contents());
}

Bytes LegacyBlock::Build() const {
  BlockWriter out(version, transform);
  out.U16({fontVersion, std::ssize(faces)});
  for (const Face& face : faces) {
    out.U16({face.id});
    out.U32({1});
    // The first of the three names is a filler that would show if it were read as the family.
    for (const std::string& name : {std::string("Unused"), face.family, face.style}) out.Name(name);
    out.U16({0});
    out.U32({1, 400});  // One design axis.
  }
  out.U16({std::ssize(styles)});
  for (const Style& style : styles) {
    // Pieces name a style by its id, and styles name a face by its id, not by position.
    out.U16({style.id, style.face});
    out.U32({style.size, style.tracking, style.kerning, style.leading, style.baselineShift});
    out.WriteByte(style.autoKern);
    out.WriteByte(0);
  }
  WriteLines(out, *this);
  for (uint16_t value : colour) out.U16({value});
  out.WriteByte(1);
  return BytesOf(out.Contents());
}

}  // namespace stratify
