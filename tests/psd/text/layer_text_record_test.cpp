/*
 * Checks the helpers around LayerTextRecord: gathering a paragraph's characters, growing the
 * element list and telling an identity matrix.
 */
#include "psd/text/layer_text_record.h"

#include <gtest/gtest.h>

namespace stratify {
namespace {

TEST(GatherParagraphChars, TakesALineFeedOnlyAlone) {
  LayerTextRecord record;
  for (char16_t code : {u'a', u'b', u'\n', u'c'}) {
    GrowTextElements(record, 1) = {.type = TextElementType::Character, .code = code};
  }
  GrowTextElements(record, 1).type = TextElementType::Run;

  // One entry for each start. A line feed ends the text before it and is taken alone when it comes
  // first; a run or the end of the list gives nothing.
  const std::u16string_view expected[] = {u"ab", u"b", u"\n", u"c", u"", u""};
  for (size_t start = 0; start < std::size(expected); ++start) {
    std::u16string units;
    EXPECT_EQ(GatherParagraphChars(record.elements, start, units), expected[start].size());
    EXPECT_EQ(units, expected[start]);
  }
}

TEST(GrowTextElements, AnswersTheFirstOfTheItemsItAppends) {
  LayerTextRecord record;
  // A count of 0 still appends one element.
  GrowTextElements(record, 0).code = u'a';
  GrowTextElements(record, 2).code = u'b';
  ASSERT_EQ(record.elements.size(), 3u);
  EXPECT_EQ(record.elements[0].code, u'a');
  EXPECT_EQ(record.elements[1].code, u'b');
  EXPECT_EQ(record.elements[2].code, 0);
}

TEST(IsIdentityTextMatrix, CountsTheTranslation) {
  // Differences of 1e-12 are within tolerance.
  EXPECT_TRUE(IsIdentityTextMatrix({.xx = 1 + 1e-12, .tx = 1e-12, .yy = 1}));
  EXPECT_FALSE(IsIdentityTextMatrix({.xx = 1, .tx = 3, .yy = 1}));
}

}  // namespace
}  // namespace stratify
