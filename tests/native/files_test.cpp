/*
 * Tests the file classes over streams, disk files and memory blocks, and the handle table that
 * memory files need. Documents go out through an exporter and are compared as raw bytes or read
 * back through an importer. Failures are checked by the error id that ErrorOf returns, which
 * clears the shared error state before it runs the action.
 */
#include <gtest/gtest.h>

#include <string>

#include "native/disk_file.h"
#include "native/exporter.h"
#include "native/mem_file.h"
#include "native/ole_stream.h"
#include "native/record_writer.h"
#include "platform/code_page.h"
#include "tests/native/reading.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

NativeRecords Document() { return {{TagThumbnail, Noise(3000)}}; }

// Writes the record that Document describes, so NativeStream(Document()) gives the expected bytes.
// The end record must be written here, while NativeStream adds its own.
bool WriteDocument(CExporter& exporter) {
  RecordWriter writer(exporter);
  writer.Write(TagThumbnail, Noise(3000));
  writer.Write(TagEndOfFile);
  return exporter.Finish();
}

TEST(StreamFile, GoesBadOnlyWhenAReadPassesTheEnd) {
  MemoryStream stream(Noise(8));
  const auto file = QDOleStream::Share(&stream);
  Bytes buffer(8);
  EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(file->Read(buffer).IsBad()); }), 0);
  EXPECT_EQ(ErrorOf([&] { EXPECT_TRUE(file->Read(buffer).IsBad()); }), NativeReadFailed);
  // After the failed read the file is bad but not at its end, and its position is -1. The byte
  // count adds up what was asked for, 8 + 8 = 16, though the stream held only 8.
  EXPECT_FALSE(file->IsAtEnd());
  EXPECT_EQ(file->GetPosition(), -1);
  EXPECT_EQ(file->GetBytesRead(), 16u);
  EXPECT_EQ(file->GetSize(), 8u);
}

TEST(StreamFile, TestsItsStateAfterWriteCharButNotAfterPutChar) {
  MemoryStream stream;
  const auto file = QDOleStream::Share(&stream);
  file->SetBad();
  EXPECT_EQ(ErrorOf([&] { file->WriteChar('a'); }), NativeWriteFailed);
  EXPECT_EQ(ErrorOf([&] { file->PutChar('a'); }), 0);
}

TEST(StreamFile, FailsEverythingWithoutAStream) {
  QDOleStream closed(nullptr);
  QDStreamFile none(nullptr, kModeIn);
  for (QDFile* file : std::initializer_list<QDFile*>{&closed, &none}) {
    char c = 0;
    EXPECT_FALSE(file->IsOpen());
    EXPECT_EQ(file->GetSize(), 0u);
    EXPECT_EQ(ErrorOf([&] { file->WriteChar(c); }), NativeWriteFailed);
    // Drops the state left by the failed write, so the read has to fail for want of a stream.
    file->ClearState();
    EXPECT_EQ(ErrorOf([&] { file->ReadChar(c); }), NativeReadFailed);
  }
}

TEST(DiskFile, CarriesARecordStreamBothWays) {
  const TempFolder folder;
  // The 5000 old bytes outnumber the 3024 new ones, so the comparison below also fails if opening
  // for writing keeps the old tail.
  const std::string path = Utf16ToAnsi(folder.Write(u"a.wzn", Bytes(5000)));
  CExporter exporter;
  ASSERT_TRUE(exporter.OpenFile(path) && WriteDocument(exporter));
  EXPECT_EQ(folder.Read(u"a.wzn"), NativeStream(Document()));

  CImporter importer;
  // A path that cannot be opened does not use up the importer, which opens the right path next.
  EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(importer.OpenFile(path + "x")); }), NativeOpenFailed);
  ASSERT_TRUE(importer.OpenFile(path));
  EXPECT_EQ(ReadAll(importer).records, Document());
  EXPECT_TRUE(importer.ReadRecords());
  EXPECT_EQ(importer.GetProgress(), 100);
}

TEST(DiskFile, ShortensALongDisplayName) {
  // The folder takes 3 + 250 + 1 = 254 characters. With "ab" the path has 256 and is shown whole;
  // with "a.b" it has 257 and shrinks to the file name. A name of 301 is itself too long and keeps
  // its last 253 characters behind "...".
  const std::string folder = "Q:\\" + std::string(250, 'f') + "\\";
  const std::pair<std::string, std::string> cases[] = {
      {folder + "ab", folder + "ab"},
      {folder + "a.b", "a.b"},
      {std::string(300, 'n') + "x", "..." + std::string(252, 'n') + "x"},
  };
  for (const auto& c : cases) {
    QDDiskFile file;
    file.Open(PathName(c.first), kModeIn);
    String_256 name;
    EXPECT_TRUE(file.GetDisplayName(name));
    EXPECT_EQ(name.View(), c.second);
  }
}

TEST(MemFile, CanBeWrittenOnlyWhileThereIsAHandleTable) {
  EXPECT_EQ(ErrorOf([] { EXPECT_FALSE(CExporter().OpenMemory()); }), NativeMemFileNoHandle);

  HandleTable table;
  CExporter exporter;
  std::span<uint8_t> block;
  EXPECT_FALSE(exporter.GetMemory(block));
  ASSERT_TRUE(exporter.OpenMemory() && WriteDocument(exporter) && exporter.GetMemory(block));
  // The stream takes 8 bytes of magic, 8 of record head, 3000 of data and 8 for the end record,
  // 3024 in all. The block is 3072 long, and the 48 bytes left over must be zero.
  EXPECT_EQ(BytesOf(block), NativeStream(Document()) + Bytes(3072 - 3024));
}

TEST(MemFile, ReadsItsCallersBlockAndNamesEachMisuse) {
  const Bytes data = BytesOf("abc");
  Bytes buffer(2);
  QDMemFile file;
  EXPECT_EQ(ErrorOf([&] { file.Open(nullptr, 3, false); }), NativeMemFileNoBlock);
  EXPECT_EQ(ErrorOf([&] { file.Open(data.data(), 0, false); }), NativeMemFileEmptyBlock);
  EXPECT_EQ(ErrorOf([&] { file.Read(buffer); }), NativeMemFileNotOpen);

  ASSERT_TRUE(file.Open(data.data(), 3, false));
  file.ClearState();
  // An offset from the end counts backwards: 3 - 2 = 1, so the read starts at "b".
  EXPECT_TRUE(file.Seek(2, QDFile::Origin::End).Read(buffer).IsGood());
  EXPECT_EQ(buffer, BytesOf("bc"));
  EXPECT_EQ(ErrorOf([&] { file.Read(buffer); }), NativeMemFileReadPastEnd);
  EXPECT_EQ(ErrorOf([&] { file.SeekRead(4); }), NativeMemFileSeekPastEnd);
  EXPECT_EQ(ErrorOf([&] { file.Seek(-4, QDFile::Origin::Current); }), NativeMemFileSeekPastEnd);
  EXPECT_EQ(ErrorOf([&] { file.Write(data); }), NativeMemFileNotWritable);
  // The temporary is destroyed while still open, inside the action, so ErrorOf sees the error its
  // destructor records.
  EXPECT_EQ(ErrorOf([&] { QDMemFile().Open(data.data(), 3, false); }), NativeMemFileLeftOpen);
}

TEST(HandleBlocks, GiveOutTheHighestFreeHandle) {
  HandleTable table;
  for (BlockHandle expected = 499; expected >= 1; --expected) ASSERT_EQ(ClaimBlock(4), expected);
  EXPECT_TRUE(ReleaseBlock(7));
  // A free handle can be neither released nor grown, and a failed growth leaves block 8 with its 4
  // bytes, as checked below.
  EXPECT_FALSE(ReleaseBlock(7) || GrowBlock(7, 1) || GrowBlock(8, SIZE_MAX));
  EXPECT_EQ(ClaimBlock(4), 7u);
  // With 1 to 499 all taken, the table grows by 500 entries and again starts from the top. Handle
  // 0 is not given out.
  EXPECT_EQ(ClaimBlock(4), 999u);
  EXPECT_EQ(DescribeBlock(8).size(), 4u);
  EXPECT_TRUE(DescribeBlock(1000).empty());
}

}  // namespace
}  // namespace stratify
