#include <gtest/gtest.h>

#include "host/file_streams.h"

namespace stratify {
namespace {

TEST(OutputStream, ReportsAFullDiskThatItsBufferHid) {
  OutputStream stream(OpenStdioFile(u"/dev/full", "wb"));
  EXPECT_EQ(stream.Write("a", 1, nullptr), S_OK);
  EXPECT_FALSE(stream.Close());
}

}  // namespace
}  // namespace stratify
