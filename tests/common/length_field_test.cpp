/*
 * Tests WriteWithLength, which puts a 32-bit count in front of what a callback writes.
 */
#include "common/length_field.h"

#include <gtest/gtest.h>

#include "common/file_memory.h"
#include "tests/support/bytes.h"

namespace stratify {
namespace {

TEST(WriteWithLength, NestsAndCountsTheFiller) {
  CFileMemory file(OpenMode::Create);
  file.WriteByte(0xAA);
  WriteWithLength(file, [&] {
    WriteWithLength(
        file, [&] { file.WriteText("abcde"); }, 4);
    WriteWithLength(
        file, [] {}, 4);
    file.WriteByte(0xBB);
  });
  file.WriteByte(0xCC);
  // The outer length is 17: 4 + 8 for the padded text, 4 for the empty block, 1 for BB.
  EXPECT_EQ(BytesOf(file.Contents()), Hex("AA 00000011 00000008 6162636465000000 00000000 BB CC"));
}

}  // namespace
}  // namespace stratify
