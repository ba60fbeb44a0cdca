/*
 * Pins down the engine data tree, its reader and its writer, mostly by round trip. Parsed turns
 * text into a tree, a test changes it through Obj handles, and Written turns it back into text to
 * compare, with WithoutLayout folding line breaks away where just the values matter. Handles share
 * what they point at, so many tests change a copy and then write both trees to see which parts
 * were shared.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "common/byte_reader.h"
#include "common/file_memory.h"
#include "psd/text/engine_reader.h"
#include "psd/text/engine_value.h"

namespace stratify {
namespace {

using namespace std::string_literals;

// depth is the number of tabs before the lines that Write starts below the first.
std::string Written(const Obj& value, size_t depth = 0) {
  CFileMemory file(OpenMode::Create);
  value.Write(file, depth);
  return std::string(AsText(file.Contents()));
}

// With one blank in place of each line break and its indentation.
std::string WithoutLayout(std::string_view text) {
  std::string flat;
  for (const char c : text) {
    // A leading break adds nothing, and a run of breaks and tabs adds one blank at most: two
    // breaks, <<, a break, a tab and /A 1 become "<< /A 1".
    if (c != '\n' && c != '\t') {
      flat += c;
    } else if (!flat.empty() && !flat.ends_with(' ')) {
      flat += ' ';
    }
  }
  return flat;
}

// Hands back the root even when Parse fails, so that a test can look at what was built before the
// stop. The tree outlives the reader, which is gone on return.
Obj Parsed(std::string_view text, bool expected = true) {
  AdobeDictProcessor reader;
  reader.SetInput(AsBytes(text));
  EXPECT_EQ(reader.Parse(), expected) << text.substr(0, 80);
  return reader.Root();
}

TEST(EngineValue, HandlesShareTheirValue) {
  Obj root = Obj::NewDict();
  Obj element = root.NewDictMember("A").NewArrayMember("B").AppendNumber(1, kInteger);
  element.SetReal(2.5);
  EXPECT_EQ(root.Find({"A", "B"}).GetElement(0).GetNumber(), 2.5);

  // Replaces the whole dictionary under A. The array leaves the tree, yet element keeps its number
  // alive. Setting a value through the null handle of a missing member adds nothing, and a null
  // value cannot replace a member.
  root.SetBoolMember("A", false);
  root.GetMember("A").SetBool(true);
  root.GetMember("Missing").SetInteger(1);
  EXPECT_FALSE(root.SetMember("A", Obj()));
  EXPECT_EQ(WithoutLayout(Written(root)), "<< /A true >>");
  EXPECT_EQ(element.GetNumber(), 2.5);
}

TEST(EngineValue, ACopySharesNothingAndAnAppendedValueIsShared) {
  Obj root = Parsed("<< /A [ << /B 1 >> ] >>");
  root.SetStringMember("C", u"x");
  const Obj copy = root.Copy();
  copy.GetMember("A").GetElement(0).GetMember("B").SetInteger(2);
  copy.GetMember("C").SetText(u"y");

  Obj array = copy.GetMember("A");
  EXPECT_TRUE(array.Append(Obj()).IsNull());
  // Append puts in the very string that root holds and returns a handle to it, so the z shows up
  // in both trees, while the copy's own C keeps its y.
  array.Append(root.GetMember("C")).AppendText(u"z");

  EXPECT_EQ(WithoutLayout(Written(root)), "<< /A [ << /B 1 >> ] /C (\xFE\xFF\0x\0z) >>"s);
  EXPECT_EQ(WithoutLayout(Written(copy)),
            "<< /A [ << /B 2 >> (\xFE\xFF\0x\0z) ] /C (\xFE\xFF\0y) >>"s);
}

TEST(EngineValue, AShallowCopyOwnsItsNumbersAndFlagsAndSharesTheRest) {
  const Obj original = Parsed("<< /N 1 /F true /D << /N 2 >> /S (ab) >>");
  Obj copy = original.ShallowCopy();
  Obj number = copy.GetMember("N");
  copy.SetNumberMember("A", 5, kInteger);  // Before the number, which its handle still finds.
  number.SetInteger(3);
  copy.GetMember("F").SetBool(false);
  // The inner dictionary is shared, so this 4 appears in both trees, unlike the 3 and the false
  // above.
  copy.Find({"D", "N"}).SetInteger(4);

  EXPECT_EQ(WithoutLayout(Written(original)), "<< /D << /N 4 >> /F true /N 1 /S (ab) >>");
  EXPECT_EQ(WithoutLayout(Written(copy)), "<< /A 5 /D << /N 4 >> /F false /N 3 /S (ab) >>");
  EXPECT_TRUE(original.GetMember("N").ShallowCopy().IsNull());
  EXPECT_EQ(WithoutLayout(Written(Parsed("<< /A [ 1 << >> ] >>").GetMember("A").ShallowCopy())),
            "[ 1 << >> ]");
}

TEST(EngineValue, AMemberFoundOnceIsFoundAtItsPlaceInEveryCopy) {
  const Obj original = Parsed("<< /N 1 /D << /N 2 >> /S (ab) >>");
  const auto number = original.MemberIndex("N");
  const auto dict = original.MemberIndex("D");
  ASSERT_TRUE(number && dict);
  EXPECT_FALSE(original.MemberIndex("X"));
  EXPECT_FALSE(original.GetMember("N").MemberIndex("N"));

  Obj copy = original.ShallowCopy();
  copy.SetNumberMember("A", 5, kInteger);  // A new key moves no member from its place.
  copy.GetMemberAt(*number).SetInteger(3);
  // Gives the copy a dictionary of its own first; without this step the 4 set next would reach the
  // original through the shared D.
  EXPECT_TRUE(copy.SetMemberAt(*dict, copy.GetMemberAt(*dict).ShallowCopy()));
  copy.GetMemberAt(*dict).GetMember("N").SetInteger(4);

  EXPECT_EQ(WithoutLayout(Written(original)), "<< /D << /N 2 >> /N 1 /S (ab) >>");
  EXPECT_EQ(WithoutLayout(Written(copy)), "<< /A 5 /D << /N 4 >> /N 3 /S (ab) >>");
  // Places run from 0 to Count() - 1. Beyond them a read gives null and a setter answers false, as
  // it does for a null value or for a handle that is no dictionary.
  EXPECT_TRUE(copy.GetMemberAt(copy.Count()).IsNull());
  EXPECT_FALSE(copy.SetMemberAt(copy.Count(), original));
  EXPECT_FALSE(copy.SetMemberAt(*number, Obj()));
  EXPECT_TRUE(copy.GetMember("S").GetMemberAt(0).IsNull());

  // Setting by place replaces the member whatever its kind, where SetBool on the number's own
  // handle would change nothing.
  EXPECT_TRUE(copy.SetBoolMemberAt(*number, true));
  EXPECT_TRUE(copy.SetNumberMemberAt(*dict, 2.5, kReal));
  EXPECT_FALSE(copy.SetNumberMemberAt(copy.Count(), 1, kInteger));
  EXPECT_FALSE(copy.GetMember("S").SetBoolMemberAt(0, true));
  EXPECT_EQ(WithoutLayout(Written(copy)), "<< /A 5 /D 2.5 /N true /S (ab) >>");
  EXPECT_EQ(WithoutLayout(Written(original)), "<< /D << /N 2 >> /N 1 /S (ab) >>");
}

TEST(EngineValue, KeepsEveryNumberAsItCame) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double number;
    bool isInteger;
    const char* text;
  } cases[] = {
      {42, kInteger, "42"},
      {-42, kInteger, "-42"},
      {0x1p46 - 1, kInteger, "2147483647"},  // The largest integer kept as one.
      {-(0x1p46 - 1), kInteger, "-2147483648"},
      // The numbers that cannot be integers are kept as reals.
      {0x1p46, kInteger, "70368744177664.0"},
      {-2.5, kInteger, "-2.5"},
      {-0.0, kInteger, "-0.0"},
      {-0.0, kReal, "-0.0"},
      {42, kReal, "42.0"},
      {1e-300, kReal, "0.0"},
      {-kInf, kReal, "-inf"},
      {std::numeric_limits<double>::max(), kInteger, nullptr},
  };
  Obj array = Parsed("<< /A [ ] >>").GetMember("A");
  for (const auto& c : cases) {
    const Obj number = array.AppendNumber(c.number, c.isInteger);
    EXPECT_EQ(number.Type(), ObjType::Number) << c.number;
    // Bits are compared because -0.0 == 0.0 would hide a lost sign. The value comes back whole
    // even where the text is cut: 2^46 - 1 is written as 2147483647.
    EXPECT_EQ(std::bit_cast<uint64_t>(number.GetNumber()), std::bit_cast<uint64_t>(c.number))
        << c.number;
    if (c.text) {
      EXPECT_EQ(Written(number), c.text) << c.number;
    }
  }

  // NaNs stay NaNs of their sign, whatever their other bits, and never pass for another value.
  for (const uint64_t bits : {0x7FF8'0000'0000'0000ull, 0xFFF8'0000'0000'0001ull,
                              0xFFFC'0000'0000'0000ull, 0xFFFE'8000'0000'0010ull, ~0ull}) {
    const Obj nan = array.AppendNumber(std::bit_cast<double>(bits), kReal);
    EXPECT_EQ(nan.Type(), ObjType::Number) << bits;
    EXPECT_TRUE(std::isnan(nan.GetNumber())) << bits;
    EXPECT_EQ(std::signbit(nan.GetNumber()), bits >> 63 == 1) << bits;
    EXPECT_EQ(nan.Count(), 0u) << bits;
    EXPECT_TRUE(nan.StringData().empty()) << bits;
  }
}

TEST(EngineValue, ASetterKeepsTheKindOfWhatItChanges) {
  Obj root = Parsed("<< /N 1.5 /F true >>");
  // A number ignores a flag and a flag ignores numbers, but a number may turn from real to
  // integer: 1.5 becomes -7, written without a point.
  root.GetMember("N").SetBool(true);
  root.GetMember("F").SetInteger(3);
  root.GetMember("F").SetReal(3.5);
  EXPECT_EQ(WithoutLayout(Written(root)), "<< /F true /N 1.5 >>");
  root.GetMember("N").SetInteger(-7);
  root.GetMember("F").SetBool(false);
  EXPECT_EQ(WithoutLayout(Written(root)), "<< /F false /N -7 >>");
}

TEST(EngineValue, CopiesMadeTogetherLiveOnWithoutTheOthers) {
  const Obj original = Parsed("<< /A [ 1 2 ] /D << /N 1 >> /S (ab) >>");
  const Obj originals[] = {original, original.GetMember("D"), original.GetMember("S"),
                           original.GetMember("A"), Obj()};
  Obj copies[std::size(originals)];
  copies[2] = original;  // Gives way to the copy, which is null.
  Obj::ShallowCopies(originals, copies);
  EXPECT_TRUE(copies[2].IsNull());
  EXPECT_TRUE(copies[4].IsNull());

  copies[0].SetMember("D", copies[1]);
  copies[1].GetMember("N").SetInteger(5);
  copies[3].GetElement(0).SetInteger(7);
  EXPECT_EQ(WithoutLayout(Written(copies[0])), "<< /A [ 1 2 ] /D << /N 5 >> /S (ab) >>");
  EXPECT_EQ(WithoutLayout(Written(original)), "<< /A [ 1 2 ] /D << /N 1 >> /S (ab) >>");

  // The first copy goes first, and the last keeps their block.
  Obj kept = copies[3];
  for (Obj& copy : copies) copy.Release();
  kept.AppendNumber(3, kInteger);
  EXPECT_EQ(Written(kept), "[ 7 2 3 ]");

  Obj none[1];
  Obj::ShallowCopies(std::span(originals).last(1), none);
  EXPECT_TRUE(none[0].IsNull());
}

TEST(EngineValue, CopiesMadeTogetherMayTakeThePlacesOfTheirOriginals) {
  const Obj dict = Parsed("<< /A 1 /B 2 /C 3 /D 4 >>");
  const Obj array = Parsed("<< /A [ 1 ] >>").GetMember("A");
  // The dictionary's copy is larger than the array.
  const struct {
    const char* what;
    size_t originals, copies;
  } cases[] = {{"one further on", 0, 1}, {"one before", 1, 0}, {"in place", 0, 0}};
  for (const auto& c : cases) {
    Obj handles[3];
    handles[c.originals] = dict;
    handles[c.originals + 1] = array;
    const std::span<Obj> all(handles);
    // The spans may overlap. With originals at 0 and copies at 1, the dictionary's copy lands in
    // the slot that still holds the array, which must be read before it is overwritten.
    Obj::ShallowCopies(all.subspan(c.originals, 2), all.subspan(c.copies, 2));
    handles[c.copies].GetMember("A").SetInteger(5);
    handles[c.copies + 1].GetElement(0).SetInteger(6);
    EXPECT_EQ(WithoutLayout(Written(handles[c.copies])), "<< /A 5 /B 2 /C 3 /D 4 >>") << c.what;
    EXPECT_EQ(Written(handles[c.copies + 1]), "[ 6 ]") << c.what;
  }
  EXPECT_EQ(WithoutLayout(Written(dict)), "<< /A 1 /B 2 /C 3 /D 4 >>");
  EXPECT_EQ(Written(array), "[ 1 ]");
}

TEST(EngineValue, WhatIsNotThereIsNull) {
  Obj root = Parsed("<< /Array [ 1 ] /Number 1 /Empty () >>");
  for (const Obj& value :
       {root.Find({"Number", "A", "B"}), root.GetElement(0), root.GetMember("Array").GetElement(1),
        root.AppendDict(), root.GetMember("Array").NewDictMember("A")}) {
    EXPECT_TRUE(value.IsNull());
    EXPECT_EQ(value.Count(), 0u);
    EXPECT_EQ(value.GetNumber(), 0.0);
    EXPECT_FALSE(value.GetBool());
    EXPECT_TRUE(value.GetText().empty());
    EXPECT_EQ(Written(value), "<null Obj>");
  }
  EXPECT_TRUE(root.GetMember("Empty").GetText().empty());
  EXPECT_EQ(root.Count(), 3u);
}

TEST(EngineValue, TextIsBigEndianBehindAMarkAndEndsAtAZero) {
  Obj text;
  text.SetText(u"AB");
  // SetText works on a null handle and makes it a string. Appending adds no second mark. The zero
  // and the C stay in the bytes, but GetText stops before them.
  text.AppendText(u"\u20AC\0C"s);
  EXPECT_EQ(Written(text), "(\xFE\xFF\0A\0B\x20\xAC\0\0\0C)"s);
  EXPECT_TRUE(text.GetText() == u"AB\u20AC");
}

// Junk before the first << is skipped, and a value without a key is dropped: in << /A /B 1 2 >> B
// takes the 1 and the 2 has no taker. A word that is no value uses up its key, so /A 1e5 1 keeps
// nothing. Arrays do not nest: [ [ 1 2 ] [ 3 4 ] ] comes out as [ 1 2 ].
TEST(EngineReader, BuildsTheTreeOfAnyText) {
  const struct {
    const char* what;
    // Input cut short still parses, less its unfinished end: 12 at the end of the text gives 1.
    // Strings lose an odd last byte, since they hold two-byte units. Among escapes, \r becomes a
    // carriage return and \n a plain n. Integers are held to the 32-bit range.
    std::string text, tree;
  } cases[] = {
      {"surroundings", "\n\nx < <</A 1>>/B 2 >>", "<< /A 1 >>"},
      {"numbers", "<< /A [ 4 36.0 .583 -3 1. +2 1.5e2 - 3-4 . -.5 ] >>",
       "<< /A [ 4 36.0 .583 -3 1.0 2 150.0 0 3 0.0 -.5 ] >>"},
      {"integers beyond 32 bits", "<< /A [ 99999999999 -99999999999 ] >>",
       "<< /A [ 2147483647 -2147483648 ] >>"},
      {"names drop the key", "<< /A 1e5 1 /B 1.2.3 2 /C True /D false >>", "<< /D false >>"},
      {"the second key holds", "<< /A /B 1 2 (xx) >>", "<< /B 1 >>"},
      {"a key again replaces", "<< /B 1 /A [ ] /B << >> /A 2 >>", "<< /A 2 /B << >> >>"},
      {"no flag in an array", "<< /A [ true /B false 1 ] >>", "<< /A [ 1 ] >>"},
      {"containers", "<< /A [ ] /B [ << /C true >> << >> ] /D << >> >>",
       "<< /A [ ] /B [ << /C true >> << >> ] /D << >> >>"},
      {"an array in an array", "<< /A [ [ 1 2 ] [ 3 4 ] ] /B 5 >>", "<< /A [ 1 2 ] /B 5 >>"},
      {"a key in an array", "<< /A [ 1 /B [ 2 ] ] >>", "<< /A [ 1 ] >>"},
      {"comments and line ends", "<< /A % 1\r2\0/B\n3 >>"s, "<< /A 2 /B 3 >>"},
      {"escapes", "<< /A (\\)\\\\\\r\\n%\0) >>"s, "<< /A (\\)\\\\\rn%\0) >>"s},
      {"an odd byte", "<< /A [ (abc)(de) ] >>", "<< /A [ (ab) (de) ] >>"},
      {"cut in a number", "<< /A 12", "<< /A 1 >>"},
      {"cut in a string", "<< /A (abc\\d", "<< /A (ab) >>"},
      {"cut at once", "<<", "<< >>"},
      {"a long word", "<< /" + std::string(5000, 'k') + " 1 >>",
       "<< /" + std::string(5000, 'k') + " 1 >>"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutLayout(Written(Parsed(c.text))), c.tree) << c.what;
}

TEST(EngineReader, StopsAtWhatCannotBeATree) {
  EXPECT_EQ(Parsed("", false).Count(), 0u);
  EXPECT_EQ(Parsed("/A 1 <", false).Count(), 0u);
  // The dictionary without a key stops the parse; the root keeps the A read before it and never
  // gets B.
  EXPECT_EQ(Parsed("<< /A 1 << << >> >> /B 2 >>", false).Count(), 1u);

  std::string deep = "<<";
  // Opens 200,000 levels, about 1.4 million characters. Deeper levels are written with more tabs,
  // so a text under 100,000 characters shows that the reader stopped within a few hundred levels.
  for (int i = 0; i < 200'000; ++i) deep += "/A [ <<";
  EXPECT_LT(Written(Parsed(deep, false)).size(), 100'000u);
}

TEST(EngineReader, RefusesATreeThatWouldCostMoreThanItsBound) {
  constexpr std::string_view text = "<< /A [ 1 ] /B (xy) /C << /D true >> >>";
  AdobeDictProcessor measure;
  measure.SetInput(AsBytes(text));
  ASSERT_TRUE(measure.Parse());
  const uint64_t cost = measure.TreeCost();
  // The bound is inclusive: a tree that costs exactly as much parses, and one unit less refuses
  // it.
  for (const auto& [bound, parses] : {std::pair{cost, true}, {cost - 1, false}}) {
    AdobeDictProcessor reader(bound);
    reader.SetInput(AsBytes(text));
    EXPECT_EQ(reader.Parse(), parses) << bound;
  }
}

// Each line holds one member, one element or one bracket, and none ends in a blank: a reader
// that takes the text line by line and strips nothing must find every value.
TEST(EngineWriter, LaysOutEveryShapeOnLinesOfItsOwn) {
  const Obj root = Parsed(
      "<< /S [ (ab) (cd) ] /G [ << /H 2 >> << >> ] /F [ ] /C << /E << >> /D (xy) >> /B true "
      "/A [ 1 36.0 ] >>");
  // Members come out in the order of their keys, not as read. An array of numbers or strings stays
  // on one line, while one with dictionaries is broken up. The root begins with two line breaks.
  EXPECT_EQ(Written(root),
            "\n\n<<\n"
            "\t/A [ 1 36.0 ]\n"
            "\t/B true\n"
            "\t/C\n\t<<\n\t\t/D (xy)\n\t\t/E\n\t\t<<\n\t\t>>\n\t>>\n"
            "\t/F [ ]\n"
            "\t/G [\n\t<<\n\t\t/H 2\n\t>>\n\t<<\n\t>>\n\t]\n"
            "\t/S [ (ab) (cd) ]\n"
            ">>");
  EXPECT_EQ(Written(root.GetMember("G"), 2),
            "[\n\t\t<<\n\t\t\t/H 2\n\t\t>>\n\t\t<<\n\t\t>>\n\t\t]");
}

TEST(EngineWriter, EveryUnitSurvivesWritingAndReading) {
  std::u16string text;
  // Counting down lets the loop take in 0xFFFF, where a char16_t counting up would wrap. Zero is
  // left out because GetText ends there. The units include lone surrogates and bytes that equal a
  // closing parenthesis or a backslash, as in U+0029 and U+005C.
  for (char16_t unit = 0xFFFF; unit != 0; --unit) text += unit;
  Obj root = Obj::NewDict();
  root.SetStringMember("Text", text);
  EXPECT_TRUE(Parsed(Written(root)).GetMember("Text").GetText() == text);
}

// As many decimals as the format's own files hold, which take a size back to the millipoint and a
// colour back to its level.
TEST(EngineWriter, WritesRealsToFiveDecimalsAndCutsIntegers) {
  const struct {
    double number;
    bool isInteger;
    const char* text;
  } cases[] = {
      {-2.7, kInteger, "-2"},        {1e30, kInteger, "2147483647"},
      {100.0, kReal, "100.0"},       {1.05, kReal, "1.05"},
      {23.99999, kReal, "23.99999"}, {10 * 96 / 72.0, kReal, "13.33333"},
      {0.583, kReal, ".583"},        {214 / 255.0, kReal, ".83922"},
      {0.03125, kReal, ".03125"},    {0.000005, kReal, ".00001"},
      {0.000004, kReal, "0.0"},      {-0.59346, kReal, "-.59346"},
      {-0.000001, kReal, "-0.0"},    {1e20, kReal, "100000000000000000000.0"},
  };
  // Calls the formatter directly, since a tree would keep -2.7 as a real and not cut it. Reals are
  // rounded to five decimals and drop the zero before the point unless the whole value is zero:
  // 214 / 255 gives .83922, and times 255 that is 214 again.
  for (const auto& c : cases) EXPECT_EQ(FormatEngineNumber(c.number, c.isInteger), c.text);
  // A sign, 309 digits, a point and a zero.
  EXPECT_EQ(FormatEngineNumber(std::numeric_limits<double>::lowest(), kReal).size(), 312u);
}

}  // namespace
}  // namespace stratify
