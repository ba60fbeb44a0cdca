/*
 * Sets the times of a file through an open stream and reads the modification time back with stat.
 * A time that time_t cannot hold must be refused and leave the earlier one in place.
 */
#include "platform/file_properties.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <utility>

#include "platform/files.h"
#include "platform/unicode.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

int64_t ModificationTimeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mtime;
}

// A build whose time_t has 32 bits cannot set the later time, and must not set another instead.
TEST(StdioFileTimes, AreSetWhenTimeTHoldsThemAndOtherwiseLeftAlone) {
  const TempFolder folder;
  const std::u16string name = folder.Write(u"a", {});
  const std::string path = Utf16ToUtf8(name);
  constexpr int64_t kBefore = 1'000'000'000;  // September 2001
  const StdioFile file = OpenStdioFile(name, "rb");
  ASSERT_TRUE(SetStdioFileTimes(file.get(), {.access = UnixTimeToFileTime(kBefore),
                                             .modification = UnixTimeToFileTime(kBefore)}));
  ASSERT_EQ(ModificationTimeOf(path), kBefore);

  int64_t expected = kBefore;
  for (const int64_t seconds : {int64_t{1'234'567'890}, int64_t{4'102'444'800}}) {  // 2009, 2100
    // A signed 32-bit time_t ends at 2'147'483'647, so there 4'102'444'800 is refused and expected
    // stays at 1'234'567'890 from the round before.
    const bool held = std::in_range<time_t>(seconds);
    // The 5 adds less than a second, which must not move st_mtime to another whole second.
    const FileTime time = UnixTimeToFileTime(seconds) + 5;
    EXPECT_EQ(SetStdioFileTimes(file.get(), {.access = time, .modification = time}), held);
    if (held) expected = seconds;
    EXPECT_EQ(ModificationTimeOf(path), expected) << seconds;
  }
}

}  // namespace
}  // namespace stratify
