/*
 * Checks how FileReplacement treats permissions, symbolic links and files that are not regular
 * ones. Replace runs the whole sequence of begin, write, close and commit, and the tests then look
 * at the target through the file system.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/unicode.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

namespace fs = std::filesystem;

bool Replace(const std::u16string& target, const char* content) {
  FileReplacement replacement;
  StdioFile file = replacement.Begin(target);
  if (!file) return false;
  std::fputs(content, file.get());
  // Closing flushes the text, which has to be in the file before Commit puts it in place.
  file.reset();
  return replacement.Commit();
}

TEST(FileReplacement, KeepsThePermissionsOrGivesTheUsualOnes) {
  const TempFolder folder;
  const std::u16string old = folder.Write(u"old", {});
  // What a plainly written file gets under the umask, such as 0644 under 022.
  const fs::perms usual = fs::status(old).permissions();
  fs::permissions(old, fs::perms{0660});

  ASSERT_TRUE(Replace(old, "a"));
  ASSERT_TRUE(Replace(folder.PathOf(u"new"), "a"));
  EXPECT_EQ(fs::status(old).permissions(), fs::perms{0660});
  EXPECT_EQ(fs::status(folder.PathOf(u"new")).permissions(), usual);
}

TEST(FileReplacement, WritesThroughSymbolicLinks) {
  const TempFolder folder;
  // The first link is relative to its own folder, the second absolute. In the first round the file
  // at their end does not exist yet.
  fs::create_symlink("second", folder.PathOf(u"first"));
  fs::create_symlink(folder.PathOf(u"file"), folder.PathOf(u"second"));
  for (const char* content : {"made", "replaced"}) {
    ASSERT_TRUE(Replace(folder.PathOf(u"first"), content));
    EXPECT_EQ(folder.Read(u"file"), BytesOf(content));
    EXPECT_TRUE(fs::is_symlink(folder.PathOf(u"first")));
  }
}

TEST(FileReplacement, RefusesSpecialFilesAndCirclesOfLinks) {
  const TempFolder folder;
  ASSERT_EQ(mkfifo(Utf16ToUtf8(folder.PathOf(u"pipe")).c_str(), 0600), 0);
  fs::create_symlink("circle", folder.PathOf(u"circle"));
  EXPECT_FALSE(Replace(folder.PathOf(u"pipe"), "a"));
  EXPECT_FALSE(Replace(folder.PathOf(u"circle"), "a"));
}

}  // namespace
}  // namespace stratify
