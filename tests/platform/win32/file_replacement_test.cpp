/*
 * Checks that on Windows a device is refused, and that a target held open by another stream stops
 * both a new Begin and the Commit of a replacement begun earlier, leaving the old content.
 */
#include <gmock/gmock.h>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

TEST(FileReplacement, RefusesDevicesAndFilesThatAreInUse) {
  EXPECT_FALSE(FileReplacement().Begin(u"NUL"));

  const TempFolder folder;
  const std::u16string target = folder.Write(u"a.psd", BytesOf("old"));
  {
    FileReplacement early;
    ASSERT_TRUE(early.Begin(target));
    const StdioFile inUse = OpenStdioFile(target, "rb");
    EXPECT_FALSE(FileReplacement().Begin(target));
    EXPECT_FALSE(early.Commit());
  }
  EXPECT_EQ(folder.Read(u"a.psd"), BytesOf("old"));
  EXPECT_THAT(folder.Names(), ::testing::ElementsAre(u"a.psd"));
}

}  // namespace
}  // namespace stratify
