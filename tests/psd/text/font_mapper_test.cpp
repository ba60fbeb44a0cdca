/*
 * Checks how CFontMapper turns PostScript names into a family with bold and italic flags, and
 * back. A mapper looks up records in one direction, picked by its mode when it is built; asked the
 * other way, or for a name it has no record of, it guesses from the spelling. The tests go from
 * bare guesses to records loaded from a stream and then to the shared built-in maps.
 */
#include "psd/text/font_mapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "common/file_memory.h"
#include "platform/unicode.h"
#include "tests/support/start_line.h"

namespace stratify {
namespace {

using enum FontMapMode;

// Loads a map that claims to hold `count` records.
bool Load(CFontMapper& mapper, const std::vector<FontMapRecord>& records, uint32_t count) {
  // A map is a record count followed by the records: the two name lengths in UTF-16 units, both
  // names back to back with no terminator, the weight and one byte for italic. The count is passed
  // apart from the records so that a test can promise more than the stream holds.
  CFileMemory stream(OpenMode::ReadWrite);
  stream.WriteInt32(count, kLittleEndian);
  for (const FontMapRecord& record : records) {
    stream.WriteInt32(record.family.size(), kLittleEndian);
    stream.WriteInt32(record.postScriptName.size(), kLittleEndian);
    stream.WriteUtf16(record.family + record.postScriptName, kLittleEndian);
    stream.WriteInt32(record.weight, kLittleEndian);
    stream.WriteByte(record.italic ? 'i' : 'n');
  }
  stream.Close();
  stream.Open(OpenMode::Read);
  return mapper.LoadRecords(stream);
}

struct Names {
  std::u16string postScript;
  FontFace face;
};

TEST(FontMapper, GuessesFamilies) {
  const Names cases[] = {
      {u"TimesNewRomanPS-BoldItalicMT", {u"Times New Roman PS", true, true}},
      {u"MyriadPro-Regular", {u"Myriad Pro"}},
      {u"Helvetica-Narrow-Bold", {u"Helvetica Narrow", true, false}},
      {u"CourierNewPS-ItalicMT", {u"Courier New PS", false, true}},
      {u"Code39Wide-BoldOblique-Mono-Roman", {u"Code39 Wide", true, true}},
      {u"Only One-Bold-Oblique", {u"Only One Bold", false, true}},
      {u"", {}},
  };
  for (const Names& c : cases) {
    // No records are loaded, so the spelling decides: words part where a capital follows a small
    // letter or a digit, and style words after a hyphen become flags or vanish. "Only
    // One-Bold-Oblique" gives up its Oblique alone; Bold stays in the family and sets no flag.
    EXPECT_EQ(CFontMapper(ByPostScript).PostScriptToFamily(c.postScript), c.face)
        << Utf16ToUtf8(c.postScript);
  }
}

TEST(FontMapper, GuessesPostScriptNames) {
  const Names cases[] = {
      {u"Arial", {u"Arial"}},
      {u"TimesNewRoman-Bold", {u"Times New Roman", true, false}},
      {u"TimesNewRoman-BoldItalic", {u"Times New Roman", true, true}},
      {u"GillSansBold-Italic", {u"Gill Sans Bold", true, true}},
      {u"SwissBdIt", {u"Swiss Bd It", true, true}},
  };
  for (const auto& [postScript, face] : cases) {
    // A style is added where the family does not name it yet: Gill Sans Bold in bold italic gets
    // Italic alone, and Swiss Bd It gets nothing.
    EXPECT_EQ(CFontMapper().FamilyToPostScript(face.family, face.bold, face.italic), postScript);
  }
}

TEST(FontMapper, LooksUpTheFirstRecordOfAKeyInItsOwnDirectionOnly) {
  const std::vector<FontMapRecord> records = {{u"Café", u"A", 699, false},
                                              {u"Café", u"B", 700, true},
                                              {u"Café", u"C", 400, false},
                                              {u"Other", u"B", 400, false}};
  CFontMapper byFamily, byPostScript(ByPostScript);
  ASSERT_TRUE(Load(byFamily, records, 4));
  ASSERT_TRUE(Load(byPostScript, records, 4));

  // Bold starts at weight 700, so A at 699 and C at 400 share the plain key and the first wins. No
  // record is bold and upright, so that request falls back to a guess.
  EXPECT_EQ(byFamily.FamilyToPostScript(u"Café", false, false), u"A");
  EXPECT_EQ(byFamily.FamilyToPostScriptA("Caf\xE9", true, true), "B");
  EXPECT_EQ(byFamily.FamilyToPostScriptA("Caf\xE9", true, false), "Caf\xE9-Bold");
  EXPECT_EQ(byFamily.PostScriptToFamily(u"A"), FontFace{u"A"});

  EXPECT_EQ(byPostScript.PostScriptToFamily(u"A"), FontFace{u"Café"});
  EXPECT_EQ(byPostScript.PostScriptToFamilyA("B"), (AnsiFontFace{"Caf\xE9", true, true}));
  EXPECT_EQ(byPostScript.FamilyToPostScript(u"Other", false, false), u"Other");
}

TEST(FontMapper, CopesWithMapsThatAreMissingUselessOrCutShort) {
  CFontMapper mapper(ByPostScript);
  EXPECT_FALSE(mapper.LoadFromResource(OwnModule(), kFontMapId + 1, kFontMapType));
  EXPECT_FALSE(Load(mapper, {{u"Nameless", u""}}, 1));
  // The stream promises two records and holds one. Loading fails at the second, but the first has
  // been taken in and stays usable.
  EXPECT_EQ(ErrorCodeOf([&] { Load(mapper, {{u"Kept", u"K"}}, 2); }), ErrFileRead);
  EXPECT_EQ(mapper.PostScriptToFamily(u"K"), FontFace{u"Kept"});
}

TEST(FontMapper, ReadsNamesOfAnyLengthButNoFurtherThanTheMapGoes) {
  const std::u16string family(300, u'F'), postScript(1000, u'P');
  CFontMapper mapper(ByPostScript);
  ASSERT_TRUE(Load(mapper, {{family, postScript, 700, true}}, 1));
  EXPECT_EQ(mapper.PostScriptToFamily(postScript), (FontFace{family, true, true}));

  CFileMemory stream(OpenMode::ReadWrite);
  stream.WriteInt32(1, kLittleEndian);
  // A length of 0xFFFFFFFF plus the 1 below wraps to 0 in 32 bits; the load must still run out of
  // data and fail.
  stream.WriteInt32(0xFFFFFFFF, kLittleEndian);
  stream.WriteInt32(1, kLittleEndian);
  stream.WriteUtf16(u"Short", kLittleEndian);
  stream.Close();
  stream.Open(OpenMode::Read);
  EXPECT_EQ(ErrorCodeOf([&] { mapper.LoadRecords(stream); }), ErrFileRead);
}

TEST(FontMapper, KnowsTheBuiltInFacesBothWays) {
  const Names cases[] = {
      {u"ArialMT", {u"Arial"}},
      {u"Arial-BoldMT", {u"Arial", true, false}},
      {u"Arial-ItalicMT", {u"Arial", false, true}},
      {u"Arial-BoldItalicMT", {u"Arial", true, true}},
      {u"Arial-Black", {u"Arial Black"}},
      {u"TimesNewRomanPSMT", {u"Times New Roman"}},
      {u"MyriadPro-SemiboldIt", {u"Myriad Pro Light", true, true}},
      {u"Ubuntu-BoldItalic", {u"Ubuntu", true, true}},
  };
  for (const auto& [postScript, face] : cases) {
    EXPECT_EQ(SharedFontMapper(ByPostScript).PostScriptToFamily(postScript), face)
        << Utf16ToUtf8(postScript);
    // Spelling alone would give Arial for the first face, so ArialMT shows that the map was used.
    EXPECT_EQ(SharedFontMapper(ByFamily).FamilyToPostScript(face.family, face.bold, face.italic),
              postScript);
  }
}

// Threads that ask at once, each the first to ask for its map, all get the whole map.
TEST(FontMapper, BuildsEachBuiltInMapOnceForThreadsThatAskAtOnce) {
  StartLine start(4);
  std::atomic<int> wrong = 0;
  const auto ask = [&](FontMapMode mode) {
    start.ArriveAndWait();
    const CFontMapper& mapper = SharedFontMapper(mode);
    const bool right =
        mode == ByPostScript
            ? mapper.PostScriptToFamily(u"Arial-Black") == FontFace{u"Arial Black"}
            : mapper.FamilyToPostScript(u"Arial Black", false, false) == u"Arial-Black";
    // Threads just count misses, and the check waits until they have joined. In the family
    // direction a guess would give ArialBlack, without the hyphen, so a map that lacks the record
    // counts as wrong.
    if (!right) ++wrong;
  };
  std::vector<std::thread> threads;
  for (const FontMapMode mode : {ByPostScript, ByFamily, ByPostScript, ByFamily}) {
    threads.emplace_back(ask, mode);
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace stratify
