/*
 * Tests how a path splits into groups and a name, and how a flat list of layers with such paths
 * becomes records that open and close groups. The splitter is checked directly, the grouping
 * through Outline, which turns the records into one line of text.
 */
#include "filter/layer_groups.h"

#include <gtest/gtest.h>

#include "platform/unicode.h"

namespace stratify {
namespace {

TEST(SplitLayerPath, SplitsAtSingleBackslashes) {
  const struct {
    std::u16string path;
    std::vector<std::u16string> groups;
    std::u16string name;
  } cases[] = {
      {u"", {}, u""},
      {uR"(A\B\x)", {u"A", u"B"}, u"x"},
      {uR"(x\\y)", {}, uR"(x\y)"},
      {uR"(G\x\\y)", {u"G"}, uR"(x\y)"},
      {uR"(G\\\x)", {uR"(G\)"}, u"x"},
      {uR"(\x\)", {u""}, uR"(x\)"},
  };
  for (const auto& c : cases) {
    const LayerPath path = SplitLayerPath(c.path);
    EXPECT_EQ(path.groups, c.groups) << Utf16ToUtf8(c.path);
    EXPECT_EQ(path.name, c.name) << Utf16ToUtf8(c.path);
  }
}

// The records from the bottom up, a group as "( members )name".
std::string Outline(const std::vector<std::u16string>& paths) {
  std::vector<PsdLayerRecord> layers;
  for (const std::u16string& path : paths) layers.push_back({.name = path});
  std::string outline;
  for (const PsdLayerRecord& record : BuildLayerGroups(layers)) {
    if (!outline.empty()) outline += ' ';
    if (record.sectionType == SectionType::OpenGroup) outline += ')';
    const bool isEnd = record.sectionType == SectionType::GroupEnd;
    EXPECT_EQ(isEnd, record.name == u"</Layer set>");
    outline += isEnd ? "(" : Utf16ToUtf8(record.name);
  }
  return outline;
}

TEST(BuildLayerGroups, NestsGroupsByTheirWholePaths) {
  EXPECT_EQ(Outline({u"bg", uR"(G\a)", uR"(G\b)", u"top"}), "bg ( a b )G top");
  EXPECT_EQ(Outline({uR"(A\B\C\a)", u"b"}), "( ( ( a )C )B )A b");
  EXPECT_EQ(Outline({uR"(A\G\a)", uR"(B\G\b)"}), "( ( a )G )A ( ( b )G )B");
  // A comes out twice because D's layer lies between its members: a group joins neighbours only.
  EXPECT_EQ(Outline({uR"(A\a)", uR"(A\B\b)", uR"(A\C\c)", uR"(D\d)", uR"(A\e)"}),
            "( a ( b )B ( c )C )A ( d )D ( e )A");
}

}  // namespace
}  // namespace stratify
