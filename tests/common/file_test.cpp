/*
 * Tests the file classes in memory and on disk, and the ByteReader. Failures show in three ways
 * here: ErrorCodeOf catches a thrown error and gives its code, Attach throws a bare BErrorCode,
 * and CFileDisk records its errors for LastError and FirstError. The disk tests work in a
 * temporary folder of their own.
 */
#include <gmock/gmock.h>

#include <optional>

#include "common/byte_reader.h"
#include "common/file_disk.h"
#include "common/file_memory.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

// The bare code that `work` throws, which is no CBException.
template <typename Work>
std::optional<BErrorCode> BareCodeThrownBy(Work&& work) {
  try {
    work();
  } catch (BErrorCode code) {
    return code;
  } catch (...) {
  }
  // Reached when nothing was thrown and when something else was; both fail a comparison with a
  // code.
  return std::nullopt;
}

TEST(vcFile, WritesAndReadsNumbersInEitherOrder) {
  CFileMemory file(OpenMode::ReadWrite);
  file.WriteInt32(258, kBigEndian);
  file.WriteInt32(258, kLittleEndian);
  file.WriteUtf16(u"A", kBigEndian);
  file.WriteUtf16(u"b", kLittleEndian);
  file.WriteBigEndianDouble(1.0);
  file.Printf("%d", -7);
  // 258 is 0x0102, so its bytes tell the two orders apart. Printf adds no terminator: "-7" is 2D
  // 37.
  EXPECT_EQ(BytesOf(file.Contents()), Hex("00000102 02010000 0041 6200 3FF0000000000000 2D37"));

  file.Seek(0, SeekOrigin::Start);
  EXPECT_EQ(file.ReadInt32(kBigEndian), 258u);
  EXPECT_EQ(file.ReadInt32(kLittleEndian), 258u);
  EXPECT_EQ(file.ReadInt16(kBigEndian), u'A');
  EXPECT_EQ(file.ReadInt16(kLittleEndian), u'b');
}

TEST(vcFile, CopiesAStreamOfAnyLength) {
  for (size_t size : {1, 32767, 3'000'000}) {
    Bytes data(size);
    // 251 is prime, so the pattern is out of step with buffers whose size is a power of two, and a
    // block copied twice or left out shows.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i % 251);
    CFileMemory source;
    source.Attach(data.data(), size);
    CFileMemory target(OpenMode::Create);
    target.CopyFrom(source);
    EXPECT_TRUE(BytesOf(target.Contents()) == data) << size;
  }
}

TEST(CFileMemory, FallsShortOnlyWhereItMay) {
  CFileMemory file(OpenMode::Create);
  file.WriteText("0123456789");
  file.Close();
  file.Open(OpenMode::Read);
  char buffer[20];
  EXPECT_EQ(file.Read(buffer, 20, kMayFallShort), 10u);
  EXPECT_TRUE(file.IsEOF());
  EXPECT_EQ(file.Seek(-3, SeekOrigin::End), 7);
  // Three bytes are left from position 7. The read fails, yet the position has moved on to the
  // end, 10.
  EXPECT_EQ(ErrorCodeOf([&] { file.Read(buffer, 20, kMustFill); }), ErrFileRead);
  EXPECT_EQ(file.Position(), 10);
  EXPECT_EQ(ErrorCodeOf([&] { file.WriteByte(0); }), ErrInvalidState);
}

TEST(CFileMemory, RefusesBadSeeksAndLeavesNoStrayBytesInAGap) {
  CFileMemory file(OpenMode::Create);
  file.WriteByte(1);
  // The file holds one byte. The three refused seeks leave the position at 1, so that the fourth
  // ends at 3.
  EXPECT_EQ(ErrorCodeOf([&] { file.Seek(1, SeekOrigin::End); }), ErrFileSize);
  EXPECT_EQ(ErrorCodeOf([&] { file.Seek(-1, SeekOrigin::Start); }), ErrFileSize);
  EXPECT_EQ(ErrorCodeOf([&] { file.Seek(INT32_MAX, SeekOrigin::Current); }), ErrOutOfMemory);
  EXPECT_EQ(file.Seek(2, SeekOrigin::Current), 3);
  EXPECT_EQ(file.GetSize(), 1);
  // The seek alone did not make the file longer. This write does, and bytes 1 and 2, which nobody
  // wrote, must read as zeros.
  file.WriteByte(2);
  EXPECT_EQ(BytesOf(file.Contents()), Hex("01 00 00 02"));
}

TEST(CFileMemory, StaysInsideAnAttachedBuffer) {
  Bytes data(2);
  CFileMemory file;
  EXPECT_EQ(BareCodeThrownBy([&] { file.Attach(data.data(), 0); }), ErrInvalidParameter);
  EXPECT_EQ(BareCodeThrownBy([&] { file.Attach(static_cast<uint8_t*>(nullptr), 2); }),
            ErrInvalidParameter);
  file.Attach(data.data(), data.size());
  file.Open(OpenMode::ReadWrite);
  EXPECT_EQ(BareCodeThrownBy([&] { file.Attach(data.data(), 1); }), ErrInvalidState);
  file.WriteInt16(0x0102, kBigEndian);
  // Two bytes fill the attached buffer, which cannot grow as a file with memory of its own does.
  EXPECT_EQ(ErrorCodeOf([&] { file.WriteByte(3); }), ErrOutOfMemory);
  EXPECT_EQ(data, Hex("01 02"));
}

TEST(CFileDisk, WritesReadsAndRemovesAFileOfAnyName) {
  TempFolder folder;
  // The second character lies beyond 16 bits and takes a surrogate pair in UTF-16.
  CFileDisk file(folder.PathOf(u"\u65E5\U0001F600"));
  file.Open(OpenMode::Create);
  file.WriteText("abcdef");
  file.Close();
  EXPECT_EQ(folder.Read(u"\u65E5\U0001F600"), BytesOf("abcdef"));

  file.Open(OpenMode::Read);
  EXPECT_EQ(file.ReadInt16(kBigEndian), 0x6162);
  EXPECT_EQ(file.GetSize(), 6);
  char buffer[10];
  // All six bytes come, although two had been read before: GetSize leaves the file at its start.
  // The shortfall shows in the count alone, where a file in memory throws.
  EXPECT_EQ(file.Read(buffer, 10, kMustFill), 6u);
  file.Remove();
  EXPECT_EQ(file.FirstError(), ErrNone);
  EXPECT_THAT(folder.Names(), testing::IsEmpty());
}

TEST(CFileDisk, RecordsEachFailure) {
  TempFolder folder;
  const std::u16string present = folder.Write(u"empty", {});
  const std::u16string missing = folder.PathOf(u"no/such");
  const struct {
    const std::u16string& path;
    void (*operation)(CFileDisk&);
    BErrorCode error;
  } cases[] = {
      {missing, [](CFileDisk& f) { f.Open(OpenMode::Read); }, ErrFileOpen},
      {missing, [](CFileDisk& f) { f.Open(OpenMode::Create); }, ErrFileCreate},
      {missing, [](CFileDisk& f) { f.Remove(); }, ErrFileDelete},
      {present, [](CFileDisk& f) { f.Open(OpenMode::Read); }, ErrInvalidParameter},
      {present, [](CFileDisk& f) { f.WriteByte(0); }, ErrInvalidParameter},
      {present, [](CFileDisk& f) { f.ReadInt16(kBigEndian); }, ErrFileRead},
      {present, [](CFileDisk& f) { f.Seek(-1, SeekOrigin::Start); }, ErrFileSize},
  };
  for (const auto& c : cases) {
    CFileDisk file(c.path);
    // The operations on the missing path start with a closed file, the others with one open for
    // reading.
    if (c.path == present) file.Open(OpenMode::Read);
    c.operation(file);
    EXPECT_EQ(file.LastError(), c.error) << &c - cases;
    // One more call may change LastError, but FirstError must keep the failure of the operation.
    file.Position();
    EXPECT_EQ(file.FirstError(), c.error) << &c - cases;
  }
}

TEST(ByteReader, NeverLeavesItsSlice) {
  const Bytes data = Hex("00000002 FFFE 09");
  ByteReader whole(data);
  // The length read is 2, so the slice holds FF FE and `whole` goes on at 09.
  ByteReader slice = whole.Slice(whole.U32());
  // The refused read takes nothing, so both bytes are still there for I16.
  EXPECT_EQ(ErrorCodeOf([&] { slice.U32(); }), ErrInvalidPsd);
  EXPECT_EQ(slice.I16(), -2);
  // Cut to 32 bits, this count would be 1 and would fit.
  EXPECT_EQ(ErrorCodeOf([&] { whole.Skip(0x1'0000'0001); }), ErrInvalidPsd);
  EXPECT_EQ(whole.U8(), 9);
}

}  // namespace
}  // namespace stratify
