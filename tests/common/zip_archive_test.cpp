/*
 * Tests MemZipArchive from opening to extraction, into memory or files. ZipOf builds the archives,
 * and for the failure cases it is given sizes, checksums or methods that do not match the content.
 * A call returns its result, and ZipLastError gives the last one of the thread again. The handle
 * carries state between calls: an extraction into a small buffer goes on where the one before
 * stopped. The tests of files compare what lands in a temporary folder.
 */
#include "common/zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/code_page.h"
#include "tests/support/start_line.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

namespace stratify {
namespace {

namespace fs = std::filesystem;
using enum ZipResult;

const Bytes kText = BytesOf("0123456789");

// An archive in memory, open.
struct Archive {
  explicit Archive(Bytes file) : bytes(std::move(file)) { EXPECT_TRUE(handle); }

  ZipItemInfo Info(int32_t index) const {
    ZipItemInfo info;
    MemZipArchive::ItemInfo(handle.get(), index, info);
    return info;
  }

  std::pair<ZipResult, Bytes> Extract(int32_t index, size_t room) const {
    // The filling shows which bytes the extraction left alone.
    Bytes buffer(room, '-');
    const ZipResult result = MemZipArchive::ExtractToMemory(handle.get(), index, buffer);
    return {result, buffer};
  }

  ZipResult ExtractTo(int32_t index, const ZipTarget& target) const {
    return MemZipArchive::ExtractToFile(handle.get(), index, target);
  }

  // Must stay in front of `handle`: members are initialised in the order of their declaration, and
  // the handle is opened from these bytes. They are also destroyed after it.
  Bytes bytes;
  std::unique_ptr<ZipHandle> handle = MemZipArchive::OpenFromMemory(bytes);
};

TEST(CleanZipName, LeavesNothingThatLeadsOutOfAFolder) {
  // Drives, leading slashes and ".." parts go, also where they follow each other, as in
  // "../C:..//D:/a". Parts that merely contain dots, such as "..a" or "...", stay.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a/b.txt", "a/b.txt"},
      {"C:\\a\\b", "a\\b"},
      {"\\\\server/a", "server/a"},
      {"../../a", "a"},
      {"a/..\\b/../c", "c"},
      {"a/..", ""},
      {"..", ""},
      {"../C:..//D:/a", "a"},
      {"..a/b../...", "..a/b../..."},
  };
  for (const auto& [name, clean] : cases) EXPECT_EQ(CleanZipName(name), clean) << name;
}

TEST(MemZipArchive, DescribesMembersInAnyOrder) {
  const Archive archive(ZipOf({
      {.name = "/a", .content = kText, .method = ZipMember::kStored, .attributes = 0xE7},
      {.name = "b/", .madeOn = 3, .attributes = 0x41ED0002},
      {.name = std::string(300, 'c'), .madeOn = 3, .attributes = 0x81240000},
  }));
  // Index -1 asks for the archive itself, and the index in the answer is then the number of
  // members.
  EXPECT_EQ(archive.Info(-1), (ZipItemInfo{3, "", 0, {}, 0, 0}));
  // Names are cut to 259 characters.
  EXPECT_EQ(archive.Info(2).name, std::string(259, 'c'));
  // The upper half, 8124, is the Unix mode of a file that nobody may write. It becomes read-only
  // (01) and archive (20).
  EXPECT_EQ(archive.Info(2).attributes, 0x21u);
  const ZipItemInfo first = archive.Info(0);
  // Of E7 the bits 80 and 40 are dropped, which leaves 27. The times are compared with themselves,
  // as another test covers them.
  EXPECT_EQ(first, (ZipItemInfo{0, "a", 0x27, first.times, 10, 10}));
  // Mode 41ED is a directory: 10 and 20. The 02 in the lower half does not count for a member made
  // on Unix.
  EXPECT_EQ(archive.Info(1).attributes, 0x30u);
  for (int32_t index : {-2, 3}) {
    EXPECT_EQ(archive.Info(index), ZipItemInfo());
    EXPECT_EQ(ZipLastError(), BadArgument);
  }
}

TEST(MemZipArchive, PrefersTheExtendedTimestampToTheLocalTime) {
  std::tm local{};  // 3 February 2001, 04:05:06.
  // ZIP holds local time without a zone; -1 lets mktime find out whether daylight time applied.
  local.tm_year = 101, local.tm_mon = 1, local.tm_mday = 3;
  local.tm_hour = 4, local.tm_min = 5, local.tm_sec = 6, local.tm_isdst = -1;
  const FileTime dos = UnixTimeToFileTime(std::mktime(&local));
  // A FileTime counts steps of 100 ns from 1601; the first constant is the start of 1970.
  constexpr FileTime k1970 = 116'444'736'000'000'000, kSecond = 10'000'000;
  // The times stand as access, creation, modification, but the field stores modification, access,
  // creation. FFFFFFFF is one second before 1970. A time that the field lacks comes from the DOS
  // time, a second field is ignored, and one that is cut short gives the times it still holds. In
  // the last case the unknown field claims the rest, and the timestamp with it.
  const struct {
    const char* extra;
    FileTimes times;
  } cases[] = {
      {"", {dos, dos, dos}},
      {"7875 0100 00  5554 0D00 07 01000000 02000000 FFFFFFFF",
       {k1970 + 2 * kSecond, k1970 - kSecond, k1970 + kSecond}},
      {"5554 0500 04 00000000  5554 0500 01 00000000", {dos, k1970, dos}},
      {"5554 FFFF 07 00000000 0000", {dos, dos, k1970}},
      {"7875 FFFF 5554 0500 01 00000000", {dos, dos, dos}},
  };
  for (const auto& c : cases) {
    // The upper half, 2A43, is the date: 21 years after 1980, month 2, day 3. The lower, 20A3, is
    // 4 hours, 5 minutes and 3 steps of two seconds.
    const Bytes zip = ZipOf({{.dosDateTime = 0x2A4320A3, .localExtra = Hex(c.extra)}});
    // Bytes in front of the archive, as in a self-extracting program, must not shift the offsets.
    EXPECT_EQ(Archive(BytesOf("a program") + zip).Info(0).times, c.times) << c.extra;
  }
}

TEST(MemZipArchive, ExtractsPieceByPiece) {
  const Archive archive(
      ZipOf({{.content = kText}, {.content = kText, .method = ZipMember::kStored}, {}}));
  for (int32_t index : {1, 0}) {
    EXPECT_EQ(archive.Extract(index, 4), std::pair(More, BytesOf("0123")));
    // Asking for the description puts the extraction back to the start, hence "0123" a second
    // time.
    archive.Info(index);
    EXPECT_EQ(archive.Extract(index, 4), std::pair(More, BytesOf("0123")));
    EXPECT_EQ(archive.Extract(index, 4), std::pair(More, BytesOf("4567")));
    EXPECT_EQ(archive.Extract(index, 4), std::pair(Ok, BytesOf("89--")));
    // After the last piece one call gives Ok without data, and the next begins the member anew.
    EXPECT_EQ(archive.Extract(index, 4), std::pair(Ok, BytesOf("----")));
    EXPECT_EQ(archive.Extract(index, 10), std::pair(Ok, kText));
  }
  EXPECT_EQ(archive.Extract(2, 0).first, Ok);
  // Without room only an empty member succeeds; this one has content.
  EXPECT_EQ(archive.Extract(0, 0).first, Failed);
  EXPECT_EQ(archive.Extract(-1, 4).first, BadArgument);
  EXPECT_EQ(archive.Extract(3, 4).first, BadArgument);
}

TEST(MemZipArchive, RefusesMembersThatAreNotWhatTheyDeclare) {
  const struct {
    const char* what;
    ZipMember member;
    ZipResult result;
  } cases[] = {
      {"wrong CRC", {.content = kText, .crc = 1}, Failed},
      {"short, deflated", {.content = kText, .size = 11}, Failed},
      {"short, stored", {.content = kText, .method = ZipMember::kStored, .size = 11}, Failed},
      {"long", {.content = kText, .size = 9}, Failed},
      {"bzip2", {.content = kText, .method = 12}, Failed},
      {"encrypted", {.content = kText, .flags = 1}, BadPassword},
  };
  for (const auto& c : cases) {
    const Archive archive(ZipOf({c.member, {.content = kText}}));
    EXPECT_EQ(archive.Extract(0, 20).first, c.result) << c.what;
    // A first failure must not leave a state in which a second attempt passes.
    EXPECT_EQ(archive.Extract(0, 20).first, c.result) << c.what << ", again";
    // The neighbour of a bad member can still be extracted.
    EXPECT_EQ(archive.Extract(1, 10), std::pair(Ok, kText)) << c.what;
  }
}

TEST(MemZipArchive, ChecksTheLocalHeader) {
  // Offsets in the local header, which is the first thing in the archive. The central directory
  // stays intact, so the archive opens and the fault shows when the member is used.
  constexpr size_t kMethodAt = 8, kExtraSizeAt = 28;
  for (const auto& [offset, result] :
       {std::pair{kMethodAt, BadLocalHeader}, {kExtraSizeAt, ReadFailed}}) {
    Bytes zip = ZipOf({{.content = kText}});
    // At the second offset this declares 255 bytes of extra data, more than the archive has left.
    zip[offset] = 0xFF;
    const Archive archive(zip);
    archive.Info(0);
    EXPECT_EQ(ZipLastError(), result);
    EXPECT_EQ(archive.Extract(0, 10).first, Failed);
  }
}

TEST(MemZipArchive, RefusesBadHandles) {
  Archive archive(ZipOf({{}}));
  const auto expectFromEveryCall = [&](ZipResult result) {
    ZipItemInfo info;
    EXPECT_EQ(MemZipArchive::ItemInfo(archive.handle.get(), 0, info), result);
    EXPECT_EQ(archive.Extract(0, 1).first, result);
    EXPECT_EQ(archive.ExtractTo(0, "name"), result);
    EXPECT_EQ(MemZipArchive::Close(archive.handle), result);
    EXPECT_EQ(ZipLastError(), result);
  };
  EXPECT_EQ(archive.handle->archive.Open(archive.bytes, nullptr), AlreadyOpen);
  // A handle of another kind is refused by Close too, which must leave it in place for the Close
  // below.
  archive.handle->kind = 2;
  expectFromEveryCall(NotAnArchiveHandle);
  archive.handle->kind = ZipHandle::kArchive;
  EXPECT_EQ(MemZipArchive::Close(archive.handle), Ok);
  // After a Close that worked the calls answer BadArgument, a second Close included.
  expectFromEveryCall(BadArgument);
}

// Two threads at once: each sees the result of its own calls alone.
TEST(MemZipArchive, KeepsTheLastResultOfEachThread) {
  const Bytes good = ZipOf({{.content = kText}}), damaged = BytesOf("PK not an archive");
  // Both threads wait here for each other, so that their rounds overlap.
  StartLine start(2);
  const auto open = [&](const Bytes& file, ZipResult result, int& differing) {
    start.ArriveAndWait();
    for (int round = 0; round < 100; ++round) {
      MemZipArchive::OpenFromMemory(file);
      if (ZipLastError() != result) ++differing;
    }
  };
  // Each thread counts in an element of its own, which is read after the joins, so no lock is
  // needed.
  int differing[2] = {};
  std::thread first(open, std::cref(good), Ok, std::ref(differing[0]));
  std::thread second(open, std::cref(damaged), CannotOpen, std::ref(differing[1]));
  first.join();
  second.join();
  EXPECT_EQ(differing[0], 0);
  EXPECT_EQ(differing[1], 0);
}

TEST(MemZipArchive, OpensFilesByNameAndFromTheirPosition) {
  const TempFolder folder;
  const std::u16string path = folder.Write(u"a.zip", BytesOf("head") + ZipOf({{.content = kText}}));
  const StdioFile file = OpenStdioFile(path, "rb");
  // The archive begins behind "head". The open file is read from this position, while the name
  // leads to the whole file with the four bytes in front.
  SeekStdioFile(file.get(), 4, SEEK_SET);
  for (const ZipSource& source : {ZipSource(file.get()), ZipSource(Utf16ToAnsi(path))}) {
    Bytes content(10);
    const auto handle = MemZipArchive::OpenFrom(source, "not needed");
    EXPECT_EQ(MemZipArchive::ExtractToMemory(handle.get(), 0, content), Ok);
    EXPECT_EQ(content, kText);
  }
  for (const ZipSource& source : {ZipSource(Utf16ToAnsi(path + u".gone")), ZipSource(kText)}) {
    EXPECT_FALSE(MemZipArchive::OpenFrom(source));
    EXPECT_EQ(ZipLastError(), CannotOpen);
  }
}

TEST(MemZipArchive, ExtractsBelowTheDirectoryItWasOpenedIn) {
  const TempFolder folder;
  // The different ending shows whether the last piece of a long member arrives.
  const Bytes large = Bytes(40'000, 'x') + kText;
  const fs::path before = fs::current_path();
  fs::create_directory(folder.PathOf(u"base"));
  fs::current_path(folder.PathOf(u"base"));
  const Archive archive(ZipOf({{.name = "../escaped", .content = kText},
                               {.name = "a\\b/large", .content = large},
                               {.name = "c/d", .attributes = kAttributeDirectory}}));
  // The archive must remember the directory in which it was opened, as the extraction runs after
  // the return to the old one.
  fs::current_path(before);

  // The name from Info has already lost its "../", so the first member lands in base. The third is
  // a directory by its attribute, without a slash at the end.
  for (int32_t index : {0, 1, 2}) EXPECT_EQ(archive.ExtractTo(index, archive.Info(index).name), Ok);
  EXPECT_EQ(folder.Names(), std::vector<std::u16string>{u"base"});
  EXPECT_EQ(folder.Read(u"base/escaped"), kText);
  EXPECT_EQ(folder.Read(u"base/a/b/large"), large);
  EXPECT_TRUE(fs::is_directory(folder.PathOf(u"base/c/d")));
}

TEST(MemZipArchive, GivesAFileTheTimeAndAttributesOfItsMember) {
  const TempFolder folder;
  // The timestamps are little-endian, 40000000 and 4000003C, which is 60 seconds later.
  const Archive archive(
      ZipOf({{.content = kText, .localExtra = Hex("5554 0500 01 00000040")},
             {.attributes = kAttributeReadOnly, .localExtra = Hex("5554 0500 01 3C000040")}}));
  // 99 bytes, more than the member has, so that a rest of the old content would show.
  const std::u16string first = folder.Write(u"first", Bytes(99));
  const std::u16string second = folder.PathOf(u"second");
  EXPECT_EQ(archive.ExtractTo(0, OpenStdioFile(first, "wb").get()), Ok);
  EXPECT_EQ(archive.ExtractTo(1, Utf16ToAnsi(second)), Ok);

  EXPECT_EQ(folder.Read(u"first"), kText);
  EXPECT_EQ(fs::last_write_time(second) - fs::last_write_time(first), std::chrono::minutes(1));
  EXPECT_EQ(fs::status(second).permissions() & fs::perms::owner_write, fs::perms::none);
  // Windows does not delete a read-only file, so the permission comes back.
  fs::permissions(second, fs::perms::owner_all);
}

TEST(MemZipArchive, ReportsFilesThatCannotBeMadeAndLeavesNoDamagedOne) {
  const TempFolder folder;
  const Archive archive(ZipOf({{.content = kText}, {.content = kText, .crc = 1}}));
  const std::u16string file = folder.Write(u"file", {});
  // A regular file stands where the path needs a directory.
  EXPECT_EQ(archive.ExtractTo(0, Utf16ToAnsi(file + u"/below")), CannotOpen);
  EXPECT_EQ(archive.ExtractTo(0, OpenStdioFile(file, "rb").get()), WriteFailed);
  // The checksum can be judged only after the last byte, when the file exists already; it must be
  // removed again.
  EXPECT_EQ(archive.ExtractTo(1, Utf16ToAnsi(folder.PathOf(u"damaged"))), Failed);
  EXPECT_EQ(folder.Names(), std::vector<std::u16string>{u"file"});
}

}  // namespace
}  // namespace stratify
