/*
 * Checks the lookup of resources by type and name or number, and of strings by number into a
 * buffer of fixed size.
 */
#include "platform/resources.h"

#include <gmock/gmock.h>

#include <string>

namespace stratify {
namespace {

std::string TextOf(ResourceBytes bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "missing";
}

TEST(Resources, AreFoundByTypeAndName) {
  EXPECT_THAT(TextOf(FindHtmlResource(OwnModule(), "PSDExportConfig.xml")),
              testing::HasSubstr("</KTFilterConfig>"));
  // An ICC profile names its colour space at byte 16.
  EXPECT_EQ(TextOf(FindModuleResource(MainModule(), 203, "ICM_PROFILE")).find("CMYK"), 16u);
  EXPECT_FALSE(FindModuleResource(OwnModule(), 204, "ICM_PROFILE"));
  EXPECT_FALSE(FindModuleResource(OwnModule(), 203, "OTHER"));
}

TEST(Resources, StringsAreCutToFit) {
  char text[8];
  ASSERT_TRUE(LoadModuleString(OwnModule(), 5014, text));
  EXPECT_STREQ(text, "Error");
  // Seven units and the terminator fill the 8 places.
  ASSERT_TRUE(LoadModuleString(OwnModule(), 65535, text));
  EXPECT_STREQ(text, "An unde");
  EXPECT_FALSE(LoadModuleString(OwnModule(), 5016, text));
  // Cut to 16 bits this would be 5014, which exists.
  EXPECT_FALSE(LoadModuleString(OwnModule(), 0x10000 + 5014, text));
}

}  // namespace
}  // namespace stratify
