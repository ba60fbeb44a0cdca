/*
 * Checks the conversions between UTF-8, UTF-16, the Western code page and BSTR, also for text that
 * is malformed, too long or not representable.
 */
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/com.h"
#include "platform/unicode.h"

namespace stratify {
namespace {

using namespace std::literals;

TEST(Unicode, ConvertsEveryLengthBothWays) {
  const auto utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"sv;
  const auto utf16 = u"a\u00E9\u20AC\U0001F600"sv;
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(Unicode, ReplacesWhatIsNotWellFormed) {
  // A stray continuation byte, an overlong form, a cut sequence, a surrogate and a value above
  // U+10FFFF; each gives one U+FFFD, not one for each byte.
  for (const char* bad : {"\x80", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(Utf8ToUtf16(bad), u"\uFFFD");
  }
  EXPECT_EQ(Utf16ToUtf8(u"\xD83Dz\xDE00"), "\xEF\xBF\xBDz\xEF\xBF\xBD");
}

TEST(Unicode, NeverCutsInsideAPair) {
  // The pair takes units 1 and 2, so a limit of 2 falls between its halves and drops it whole.
  EXPECT_EQ(CutUtf16(u"a\U0001F600b", 2), u"a");
  EXPECT_EQ(CutUtf16(u"a\U0001F600b", 3), u"a\U0001F600");
  EXPECT_EQ(CutUtf16(u"ab", 0), u"");
}

TEST(CodePage, ConvertsWesternTextAndMarksTheRest) {
  EXPECT_EQ(AnsiToUtf16("a\x80\x9F\xE9"), u"a\u20AC\u0178\u00E9");
  EXPECT_EQ(Utf16ToAnsi(u"a\u20AC\u0178\u00E9\u65E5"), "a\x80\x9F\xE9?");
  EXPECT_EQ(EncodeAnsiChar(u'\u20AC'), 0x80);
  EXPECT_EQ(DecodeAnsiChar(0x80), u'\u20AC');
}

TEST(Bstr, KeepsZeroUnitsInside) {
  const auto text = u"path\0silent"sv;
  EXPECT_EQ(BstrView(MakeBstr(text).get()), text);
  EXPECT_EQ(BstrView(nullptr), u"");
}

}  // namespace
}  // namespace stratify
