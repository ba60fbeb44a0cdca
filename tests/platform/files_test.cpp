/*
 * Exercises the file helpers on real files in a temporary folder: opening, seeking and removing by
 * UTF-16 path, and replacing a file through FileReplacement. A replacement is begun with a target,
 * written through the stream that Begin returns, and takes effect with Commit. The replacement
 * tests also compare the folder's whole list of names, so a temporary file left behind fails them.
 */
#include "platform/files.h"

#include <gmock/gmock.h>

#include "platform/unicode.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

TEST(Files, TakeAnyNameAndPositionsBeyond32Bits) {
  const TempFolder folder;
  const std::u16string name = u"\u65E5\U0001F600.psd";
  const std::u16string path = folder.Write(name, BytesOf("abc"));
  EXPECT_EQ(FileNameOf(path), name);

  StdioFile file = OpenStdioFile(path, "rb");
  ASSERT_TRUE(file);
  EXPECT_EQ(std::fgetc(file.get()), 'a');
  EXPECT_EQ(TellStdioFile(file.get()), 1);
  // Seeking past the end of the 3 bytes is allowed. An offset cut to 32 bits would leave the
  // position at 1 instead of 0x1'0000'0001.
  EXPECT_TRUE(SeekStdioFile(file.get(), 0x1'0000'0000, SEEK_CUR));
  EXPECT_EQ(TellStdioFile(file.get()), 0x1'0000'0001);
  file.reset();

  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(OpenStdioFile(path, "rb"));
}

using ::testing::ElementsAre;

TEST(FileReplacement, LeavesTheTargetAloneUntilCommitted) {
  const TempFolder folder;
  const std::u16string target = folder.Write(u"a.psd", BytesOf("old"));
  {
    FileReplacement dropped, committed;
    // The returned stream is a temporary, closed and so flushed at the end of the statement,
    // before Commit.
    std::fputs("dropped", dropped.Begin(target).get());
    std::fputs("new\n", committed.Begin(target).get());
    EXPECT_EQ(folder.Read(u"a.psd"), BytesOf("old"));
    EXPECT_TRUE(committed.Commit());
  }
  EXPECT_EQ(folder.Read(u"a.psd"), BytesOf("new\n"));
  EXPECT_THAT(folder.Names(), ElementsAre(u"a.psd"));
}

TEST(FileReplacement, MakesATargetWithTheLongestName) {
  const TempFolder folder;
  // 255 units is the usual limit for a name, so a temporary name made by adding to this one would
  // be too long.
  const std::u16string name(255, u'n');
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(folder.PathOf(name)));
  EXPECT_TRUE(replacement.Commit());
  EXPECT_THAT(folder.Names(), ElementsAre(name));
}

TEST(FileReplacement, RefusesWhatMayNotBeWritten) {
  const TempFolder folder;
  const std::u16string readOnly = folder.Write(u"read-only", {});
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  std::filesystem::create_directory(folder.PathOf(u"folder"));

  for (const std::u16string& target :
       {readOnly, folder.PathOf(u"folder"), folder.PathOf(u"missing/a.psd"), std::u16string()}) {
    EXPECT_FALSE(FileReplacement().Begin(target)) << Utf16ToUtf8(target);
  }
  EXPECT_THAT(folder.Names(), ElementsAre(u"folder", u"read-only"));
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace stratify
