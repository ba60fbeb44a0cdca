#include "host/file_streams.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

// The new position, or -1.
int64_t Seek(IStream& stream, int64_t offset, DWORD origin) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  ULARGE_INTEGER position;
  return SUCCEEDED(stream.Seek(distance, origin, &position)) ? position.QuadPart : -1;
}

Bytes Read(IStream& stream, ULONG size) {
  Bytes bytes(size);
  EXPECT_EQ(stream.Read(bytes.data(), size, &size), S_OK);
  bytes.resize(size);
  return bytes;
}

TEST(InputStream, ReadsAcrossItsBufferInBothDirections) {
  Bytes content(1'000'000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = i % 251;
  const TempFolder folder;
  InputStream stream(folder.Write(u"in", content));

  STATSTG statistics;
  ASSERT_EQ(stream.Stat(&statistics, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(statistics.cbSize.QuadPart, content.size());
  EXPECT_EQ(statistics.grfMode, DWORD{STGM_READ});

  EXPECT_TRUE(Read(stream, 2'000'000) == content);
  EXPECT_EQ(Seek(stream, -999'999, STREAM_SEEK_CUR), 1);
  EXPECT_EQ(Read(stream, 2), Hex("01 02"));
  EXPECT_EQ(Seek(stream, -4, STREAM_SEEK_CUR), -1);
  EXPECT_EQ(Seek(stream, INT64_MAX, STREAM_SEEK_CUR), -1);
  EXPECT_EQ(Seek(stream, -1, STREAM_SEEK_END), 999'999);
  EXPECT_EQ(Read(stream, 2), Bytes{content.back()});
  EXPECT_EQ(Seek(stream, 2'000'000, STREAM_SEEK_SET), 2'000'000);
  EXPECT_EQ(Read(stream, 2), Bytes{});
}

TEST(OutputStream, WritesWhereItWasMoved) {
  const TempFolder folder;
  OutputStream stream(OpenStdioFile(folder.PathOf(u"out"), "wb"));
  EXPECT_EQ(stream.Write("abcd", 4, nullptr), S_OK);
  EXPECT_EQ(Seek(stream, 1, STREAM_SEEK_SET), 1);
  EXPECT_EQ(stream.Write("B", 1, nullptr), S_OK);
  EXPECT_EQ(Seek(stream, 0, STREAM_SEEK_END), 4);
  EXPECT_EQ(stream.Write("\n", 1, nullptr), S_OK);
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(folder.Read(u"out"), BytesOf("aBcd\n"));
}

}  // namespace
}  // namespace stratify
