#include "platform/files.h"

#include <gmock/gmock.h>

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
  EXPECT_TRUE(SeekStdioFile(file.get(), 0x1'0000'0000, SEEK_CUR));
  EXPECT_EQ(TellStdioFile(file.get()), 0x1'0000'0001);
  file.reset();

  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(OpenStdioFile(path, "rb"));
}

}  // namespace
}  // namespace stratify
