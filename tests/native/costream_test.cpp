#include "native/costream.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;

TEST(Costream, KeepsTheComStreamAtTheLogicalPositionWhenAskedForIt) {
  MemoryStream stream(Bytes(1000, 'a'));
  costream io(&stream);
  io.ignore(10);
  EXPECT_EQ(stream.position, 512u);
  EXPECT_EQ(io.tellg(), 10);
  EXPECT_EQ(stream.position, 10u);

  io << "bc";
  EXPECT_TRUE(stream.writeSizes.empty());
  EXPECT_EQ(io.get(), 'a');
  EXPECT_EQ(io.seekg(-989, std::ios::end).get(), 'c');
  EXPECT_EQ(io.GetBuffer().SeekStream(int64_t{1} << 32, std::ios::beg), E_NOTIMPL);
}

TEST(Costream, WritesWhereTheReadingStands) {
  const Bytes original = Noise(1000);
  const struct {
    const char* what;
    void (*write)(costream&);
    std::vector<ULONG> writeSizes;
  } cases[] = {
      {"a few bytes", [](costream& io) { io << "XY"; }, {2}},
      {"more than a block", [](costream& io) { io << std::string(600, 'X') << "Y"; }, {512, 89}},
      {"byte by byte",
       [](costream& io) {
         io.GetBuffer().PutChar('X');
         io.GetBuffer().PutChar('Y');
       },
       {1, 1}},
  };
  for (const auto& c : cases) {
    MemoryStream stream(original);
    costream io(&stream);
    io.ignore(10);
    c.write(io);
    const std::streamoff end = io.tellp();
    Bytes expected = original;
    std::fill(expected.begin() + 10, expected.begin() + end - 1, 'X');
    expected[end - 1] = 'Y';
    EXPECT_EQ(io.get(), original[end]) << c.what;
    EXPECT_EQ(stream.contents, expected) << c.what;
    EXPECT_EQ(stream.writeSizes, c.writeSizes) << c.what;
  }
}

TEST(Costream, KeepsARefusedBlockForTheNextFlush) {
  MemoryStream stream;
  stream.writeFaults = {{1, {S_OK, 0}}, {2, {STG_E_MEDIUMFULL}}, {3, {S_OK, 500}}};
  costreambuf buffer(&stream);
  const Bytes data = Noise(511);
  EXPECT_EQ(buffer.sputn(reinterpret_cast<const char*>(data.data()), data.size()), 511);
  EXPECT_EQ(buffer.PutChar('x'), STG_E_WRITEFAULT);
  EXPECT_EQ(buffer.sputn("lost", 4), 0);
  EXPECT_EQ(buffer.PutChar('y'), S_OK);
  EXPECT_EQ(stream.contents, data + BytesOf("xy"));
  EXPECT_THAT(stream.writeSizes, ElementsAre(512, 512, 512, 13));
}

TEST(Costream, ReleasesItsOneStreamEvenWhenClosingFails) {
  MemoryStream first, second;
  first.sizeLimit = 0;
  costream io(&first);
  io << "a";
  EXPECT_EQ(io.GetBuffer().Attach(&second), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(io.Close(), STG_E_MEDIUMFULL);
  EXPECT_TRUE(io.fail());
  EXPECT_EQ(first.references, 0u);

  io.clear();
  EXPECT_TRUE(io.put('b').bad());
  EXPECT_EQ(io.Attach(&second), S_OK);
  EXPECT_EQ(io.Close(), S_OK);
  EXPECT_TRUE(io.good());
  EXPECT_TRUE(second.contents.empty());
}

TEST(Costream, TranslatesStgmFlagsToOpenModes) {
  constexpr OpenMode kRefused = 0;
  const std::pair<DWORD, OpenMode> cases[] = {
      {STGM_READ, 0xA1},
      {STGM_WRITE, 0xA3},
      {STGM_READWRITE | STGM_CREATE, 0x23},
      {STGM_CONVERT | STGM_PRIORITY | STGM_DELETEONRELEASE | STGM_NOSCRATCH, 0xF61},
      {STGM_WRITE | STGM_READWRITE, kRefused},
      {STGM_CREATE | STGM_CONVERT, kRefused},
      {STGM_SIMPLE | STGM_TRANSACTED, kRefused},
  };
  for (const auto& c : cases) {
    MemoryStream stream({}, c.first);
    const costream io(&stream);
    OpenMode mode = 0;
    ShareMode share{};
    EXPECT_EQ(io.GetOpenMode(mode) ? mode : kRefused, c.second) << c.first;
    EXPECT_FALSE(io.GetOpenMode(mode, &share));
  }
}

TEST(Costream, TranslatesOpenModesToStgmFlags) {
  const struct {
    OpenMode mode, completed;
    DWORD stgm;
  } cases[] = {
      {kModeOut, 0x32, STGM_WRITE | STGM_CREATE | STGM_SHARE_DENY_WRITE},
      {kModeIn | kModeTransacted, 0xA1, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE},
      {kModeSimple | kModeTransacted, 0x63, STGM_SIMPLE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE},
  };
  ShareMode share{};
  DWORD stgm = 0;
  for (auto c : cases) {
    share = ShareMode::DenyWrite;
    EXPECT_TRUE(costreambuf::ModeToStgm(c.mode, share, stgm));
    EXPECT_EQ(c.mode, c.completed);
    EXPECT_EQ(stgm, c.stgm);
  }
  OpenMode neither = kModeAppend;
  EXPECT_FALSE(costreambuf::ModeToStgm(neither, share, stgm));
}

}  // namespace
}  // namespace stratify
