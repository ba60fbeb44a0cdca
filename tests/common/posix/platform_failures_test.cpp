/*
 * Tests a string table without entries and writing to /dev/full, the device on which each write
 * fails for lack of space.
 */
#include <gtest/gtest.h>

#include "common/file_disk.h"
#include "platform/posix/resource_table.h"

namespace stratify {
namespace {

TEST(LoadErrorString, NamesTheCodeWhenTheTableHasNoFallback) {
  const ResourceTable empty{};
  MessageBuffer message;
  LoadErrorString(&empty, BErrorCode{9999}, message);
  EXPECT_STREQ(message.data(), "Undefined error - 9999");
}

TEST(CFileDisk, NoticesAFullDiskWhenItSeeksOrCloses) {
  for (bool seek : {false, true}) {
    CFileDisk file(u"/dev/full");
    file.Open(OpenMode::Create);
    file.WriteText("buffered");
    EXPECT_EQ(file.LastError(), ErrNone);
    // The text was only buffered so far; seeking and closing flush it, and the error comes up
    // there.
    seek ? void(file.Position()) : file.Close();
    EXPECT_EQ(file.LastError(), ErrFileWrite);
  }
}

}  // namespace
}  // namespace stratify
