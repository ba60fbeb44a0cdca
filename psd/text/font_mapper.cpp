/*
 * Translates between PostScript font names and family names with bold and italic flags. Records
 * read from a binary font map go into one lookup, keyed by whichever name the mapper's mode asks
 * for; a query forms the same key, and where the lookup has no answer the name is rewritten by
 * rules about endings and capitals. The ANSI variants convert to UTF-16, ask the wide ones and
 * convert back. Loading comes before lookup: a mapper that has loaded nothing answers by the rules
 * alone.
 */
#include "psd/text/font_mapper.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/file_memory.h"
#include "common/resource_loader.h"
#include "platform/code_page.h"

namespace stratify {
namespace {

constexpr char kItalicMark = 'i';
constexpr char kUprightMark = 'n';

// Endings of PostScript names, in the order in which they are tried.
constexpr std::u16string_view kPlainEndings[] = {u"MT", u"-Regular", u"-Roman", u"-Mono"};
constexpr struct {
  std::u16string_view text;
  bool bold;
  bool italic;
} kStyleEndings[] = {
    {u"-BoldItalic", true, true}, {u"-BoldOblique", true, true}, {u"-Oblique", false, true},
    {u"-Italic", false, true},    {u"-Bold", true, false},
};

// Appends one unit whose value is the weight and one mark for the style, so bold italic "Arial"
// becomes "Arial", the unit 700, 'i'. The weight is reduced to two values here, because a query
// knows just bold or not and could never match a record's exact weight of, say, 900.
std::u16string MakeFontKey(std::u16string_view family, bool bold, bool italic) {
  std::u16string key(family);
  key += static_cast<char16_t>(bold ? FontMapRecord::kBoldWeight : FontMapRecord::kRegularWeight);
  key += italic ? kItalicMark : kUprightMark;
  return key;
}

// Grows by pieces as they are read, so a false length costs no memory. Units are little-endian, as
// on every machine that the filter runs on.
std::u16string ReadName(vcFile& stream, uint32_t length) {
  constexpr uint32_t kPieceUnits = 256;
  std::u16string name;
  while (name.size() < length) {
    const size_t had = name.size();
    // A name of 600 units is read in pieces of 256, 256 and 88.
    const uint32_t wanted = std::min<uint32_t>(length - static_cast<uint32_t>(had), kPieceUnits);
    name.resize(had + wanted);
    const uint32_t got = stream.Read(name.data() + had, wanted * 2, kMayFallShort);
    name.resize(had + (got + 1) / 2);  // A last odd byte is the low one of its unit.
    // A short piece ends the name with what has arrived; without this the loop would keep asking
    // an exhausted stream.
    if (got < wanted * 2) break;
  }
  return name;
}

FontMapRecord ReadFontMapRecord(vcFile& stream) {
  // Both lengths stand ahead of both names, and they count UTF-16 units, not bytes.
  const uint32_t familyLength = stream.ReadInt32(kLittleEndian);
  const uint32_t postScriptLength = stream.ReadInt32(kLittleEndian);
  FontMapRecord record;
  record.family = ReadName(stream, familyLength);
  record.postScriptName = ReadName(stream, postScriptLength);
  record.weight = static_cast<int32_t>(stream.ReadInt32(kLittleEndian));
  char style = kUprightMark;
  stream.Read(&style, sizeof style, kMayFallShort);
  record.italic = style == kItalicMark;
  return record;
}

// Shortens the caller's view, and just when it answers true; the characters behind the view stay
// as they are.
bool StripSuffix(std::u16string_view& text, std::u16string_view ending) {
  if (!text.ends_with(ending)) return false;
  text.remove_suffix(ending.size());
  return true;
}

bool IsCapital(char16_t unit) { return unit >= u'A' && unit <= u'Z'; }

// "TimesNewRomanPS" becomes "Times New Roman PS", "Helvetica-Narrow" "Helvetica Narrow".
std::u16string SeparateWords(std::u16string_view name) {
  std::u16string words;
  for (char16_t unit : name) {
    // The test looks at the output, where a hyphen is already a space, so "-N" does not get a
    // second one. A capital after a capital gets none either, which keeps "PS" whole.
    if (IsCapital(unit) && !words.empty() && !IsCapital(words.back()) && words.back() != u' ') {
      words += u' ';
    }
    words += unit == u'-' ? u' ' : unit;
  }
  return words;
}

FontFace GuessFamilyFromPostScript(std::u16string_view name) {
  // Each plain ending is tried once, and before the styles, since it can hide one: "Arial-BoldMT"
  // loses "MT", then "-Bold", and becomes "Arial" with the bold flag.
  for (std::u16string_view ending : kPlainEndings) StripSuffix(name, ending);
  for (const auto& ending : kStyleEndings) {
    if (StripSuffix(name, ending.text)) return {SeparateWords(name), ending.bold, ending.italic};
  }
  return {SeparateWords(name)};
}

std::u16string GuessPostScriptFromFamily(std::u16string_view family, bool bold, bool italic) {
  std::u16string name;
  std::ranges::remove_copy(family, std::back_inserter(name), u' ');
  const auto says = [&name](std::u16string_view word) { return name.find(word) != name.npos; };
  // A style that the family name already spells out is not added again: "Gill Sans Bold", asked
  // for as bold italic, gives "GillSansBold-Italic", while bold "Times New Roman" gives
  // "TimesNewRoman-Bold".
  if (says(u"Bold") || says(u"Bd")) bold = false;
  if (says(u"It")) italic = false;
  if (bold || italic) name += u'-';
  if (bold) name += u"Bold";
  if (italic) name += u"Italic";
  return name;
}

CFontMapper LoadOwnMapper(FontMapMode mode) {
  CFontMapper mapper(mode);
  // The result is dropped on purpose of the fallback: without a usable map the mapper stays empty
  // and guesses.
  mapper.LoadFromResource(OwnModule(), kFontMapId, kFontMapType);
  return mapper;
}

}  // namespace

bool CFontMapper::LoadFromResource(ModuleHandle module, uint16_t id, const char* type) {
  // Declared before the stream that is attached to it, and so destroyed after it.
  const auto data = LoadResourceData(module, id, type);
  if (!data || data->empty()) return false;
  CFileMemory stream;
  stream.Attach(data->data(), data->size());
  stream.Open(OpenMode::Read);
  return LoadRecords(stream);
}

bool CFontMapper::LoadRecords(vcFile& stream) {
  bool anyUsable = false;
  for (uint32_t left = stream.ReadInt32(kLittleEndian); left > 0; --left) {
    FontMapRecord record = ReadFontMapRecord(stream);
    std::u16string key = mode_ == FontMapMode::ByPostScript
                             ? record.postScriptName
                             : MakeFontKey(record.family, record.IsBold(), record.italic);
    // Can happen just for PostScript keys, as a family key holds at least the weight and the style
    // mark.
    if (key.empty()) continue;
    // The key is a copy of the name, so moving the record does not disturb it. A duplicate leaves
    // the earlier record in place but still counts as usable.
    lookup_.try_emplace(std::move(key), std::move(record));
    anyUsable = true;
  }
  return anyUsable;
}

FontFace CFontMapper::PostScriptToFamily(std::u16string_view name) const {
  const FontMapRecord* record = Find(FontMapMode::ByPostScript, name);
  if (!record) return GuessFamilyFromPostScript(name);
  return {record->family, record->IsBold(), record->italic};
}

std::u16string CFontMapper::FamilyToPostScript(std::u16string_view family, bool bold,
                                               bool italic) const {
  const FontMapRecord* record = Find(FontMapMode::ByFamily, MakeFontKey(family, bold, italic));
  return record ? record->postScriptName : GuessPostScriptFromFamily(family, bold, italic);
}

AnsiFontFace CFontMapper::PostScriptToFamilyA(std::string_view name) const {
  const FontFace face = PostScriptToFamily(AnsiToUtf16(name));
  return {Utf16ToAnsi(face.family), face.bold, face.italic};
}

std::string CFontMapper::FamilyToPostScriptA(std::string_view family, bool bold,
                                             bool italic) const {
  return Utf16ToAnsi(FamilyToPostScript(AnsiToUtf16(family), bold, italic));
}

const FontMapRecord* CFontMapper::Find(FontMapMode mode, std::u16string_view key) const {
  // A key of one mode means nothing in a lookup built for the other; null sends the caller to its
  // guess.
  if (mode != mode_) return nullptr;
  const auto found = lookup_.find(key);
  // Points into a map node, which stays put when more records are loaded, so it holds as long as
  // the mapper does.
  return found == lookup_.end() ? nullptr : &found->second;
}

const CFontMapper& SharedFontMapper(FontMapMode mode) {
  if (mode == FontMapMode::ByPostScript) {
    // One static for each mode, so a caller loads just the map it asks for; the language runs the
    // initialiser once even when threads arrive together.
    static const CFontMapper byPostScript = LoadOwnMapper(mode);
    return byPostScript;
  }
  static const CFontMapper byFamily = LoadOwnMapper(mode);
  return byFamily;
}

}  // namespace stratify
