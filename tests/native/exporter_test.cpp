#include "native/exporter.h"

#include <gmock/gmock.h>

#include "native/record_writer.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;

static_assert(RecordField<Bytes> && RecordField<uint8_t[10]>);
static_assert(!RecordField<bool> && !RecordField<uint64_t> && !RecordField<char> &&
              !RecordField<float> && !RecordField<NativeTag> && !RecordField<std::u16string>);
static_assert(InPlaceOnlyLast<>() && InPlaceOnlyLast<int32_t, InPlace>() &&
              !InPlaceOnlyLast<InPlace, int32_t>() && !InPlaceOnlyLast<InPlace, InPlace>());

TEST(Exporter, WritesTheMagicAndNumberedRecords) {
  MemoryStream stream, other;
  auto exporter = CreateExporter();
  int32_t number = -1;
  EXPECT_FALSE(exporter->WriteEmptyRecord(TagDown, &number));
  EXPECT_EQ(number, -1);
  EXPECT_FALSE(exporter->Finish());
  EXPECT_FALSE(exporter->OpenStream(nullptr));

  ASSERT_TRUE(exporter->OpenStream(&stream));
  EXPECT_FALSE(exporter->OpenStream(&other));
  EXPECT_EQ(stream.references, 2u);
  CTarnFileRecord halfFilled(TagPageInfo, 4);
  ASSERT_TRUE(halfFilled.Init() && halfFilled.WriteUInt16(0x0201));
  EXPECT_TRUE(exporter->WriteRecord(halfFilled));
  EXPECT_TRUE(exporter->WriteEmptyRecord(TagEndOfFile, &number));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(exporter->GetRecordCount(), 2);

  exporter.reset();
  EXPECT_EQ(stream.contents, Hex("5441524E A3A30D0A 2D000000 04000000 01020000 03000000 00000000"));
  EXPECT_EQ(stream.references, 1u);
  EXPECT_EQ(other.references, 1u);
}

TEST(RecordWriter, WritesEachFieldByItsType) {
  MemoryStream stream;
  CExporter exporter;
  ASSERT_TRUE(exporter.OpenStream(&stream));
  RecordWriter writer(exporter);
  EXPECT_EQ(writer.Write(TagLayer), 1);
  writer.Down();
  EXPECT_EQ(writer.Write(TagKern, uint8_t{1}, uint16_t{2}, -3, 4u, 1.0, Coord{5, 6}, kFixedOne,
                         Reference{-7}, Hex("AB"), Bytes()),
            3);
  writer.Write(TagTextString, u'a', Utf16Name{u"b"}, Utf16Units{u"cd"}, AsciiName{"e"},
               AnsiName{"f"});
  const Bytes large = Noise(1000);
  EXPECT_EQ(writer.Write(TagBitmapPng, Utf16Name{u"g"}, InPlace{large}), 5);
  writer.Write(TagThumbnail, InPlace{});
  writer.Up();
  ASSERT_TRUE(exporter.Finish());
  EXPECT_EQ(ParseNativeStream(stream.contents),
            (NativeRecords{{TagLayer},
                           {TagDown},
                           {TagKern, Hex("01 0200 FDFFFFFF 04000000 000000000000F03F"
                                         "05000000 06000000 00000100 F9FFFFFF AB")},
                           {TagTextString, Hex("6100 62000000 63006400 6500 66000000")},
                           {TagBitmapPng, Hex("6700 0000") + large},
                           {TagThumbnail},
                           {TagUp}}));
}

TEST(RecordWriter, WritesTheEndOfARecordAsItIsMade) {
  MemoryStream stream;
  CExporter exporter;
  ASSERT_TRUE(exporter.OpenStream(&stream));
  RecordWriter writer(exporter);
  writer.Write(TagLayer);
  const Bytes png = Noise(1500);
  {
    RecordTail tail = writer.Begin(TagBitmapPng, png.size(), Utf16Name{u"g"});
    EXPECT_EQ(tail.Number(), 2);
    tail.Write(std::span(png).first(1));
    tail.Write(std::span(png).subspan(1, 1000));
    tail.Write({});
    tail.Write(std::span(png).subspan(1001));
    EXPECT_TRUE(tail.Close());
    EXPECT_TRUE(tail.Close());
  }
  RecordTail empty = writer.Begin(TagThumbnail, 0);
  EXPECT_TRUE(empty.Close());
  EXPECT_EQ(writer.Write(TagUp), 4);
  ASSERT_TRUE(exporter.Finish());
  EXPECT_EQ(
      stream.contents,
      NativeMagic() +
          Framed({{TagLayer}, {TagBitmapPng, Hex("6700 0000") + png}, {TagThumbnail}, {TagUp}}));
}

// A record's size stands before its bytes, so an end that falls short or runs over would misplace
// every record behind it. The bytes beyond the size are not written, and the stream does not
// finish.
TEST(RecordWriter, LosesARecordWhoseEndIsNotItsSize) {
  const Bytes png = Noise(100);
  const struct {
    const char* what;
    uint64_t size;
    size_t written;
    bool closed;
  } cases[] = {
      {"one byte short", 101, 100, true},
      {"one byte over", 99, 100, true},
      {"nothing", 100, 0, true},
      {"left open when the next record comes", 100, 50, false},
  };
  for (const auto& c : cases) {
    MemoryStream stream;
    CExporter exporter;
    ASSERT_TRUE(exporter.OpenStream(&stream));
    RecordWriter writer(exporter);
    RecordTail tail = writer.Begin(TagBitmapPng, c.size);
    tail.Write(std::span(png).first(c.written));
    if (c.closed) {
      EXPECT_FALSE(tail.Close()) << c.what;
    }
    writer.Write(TagEndOfFile);
    EXPECT_FALSE(tail.Close()) << c.what;
    EXPECT_FALSE(exporter.Finish()) << c.what;
    const Bytes framing = Le32(TagBitmapPng) + Le32(static_cast<int64_t>(c.size));
    EXPECT_EQ(stream.contents,
              NativeMagic() + framing +
                  Bytes(png.begin(), png.begin() + std::min<size_t>(c.written, c.size)) +
                  Framed({{TagEndOfFile}}))
        << c.what;
  }
}

TEST(RecordWriter, DropsTheEndOfARecordTooLargeForAStream) {
  MemoryStream stream;
  CExporter exporter;
  ASSERT_TRUE(exporter.OpenStream(&stream));
  RecordWriter writer(exporter);
  RecordTail tail = writer.Begin(TagBitmapPng, kMaxRecordSize, Utf16Name{u"g"});
  EXPECT_EQ(tail.Number(), 0);
  tail.Write(Noise(10));
  EXPECT_FALSE(tail.Close());
  EXPECT_EQ(writer.Write(TagEndOfFile), 1);
  EXPECT_FALSE(exporter.Finish());
  EXPECT_EQ(stream.contents, NativeMagic() + Framed({{TagEndOfFile}}));
}

// Writes 1,324 bytes and answers what Finish does.
bool WriteDocument(MemoryStream& stream) {
  CExporter exporter;
  EXPECT_TRUE(exporter.OpenStream(&stream));
  RecordWriter writer(exporter);
  EXPECT_EQ(writer.Write(TagThumbnail, Noise(1300)), 1);
  EXPECT_EQ(writer.Write(TagEndOfFile), 2);
  return exporter.Finish();
}

TEST(Exporter, HandsTheStreamBlocksOf512) {
  MemoryStream stream;
  EXPECT_TRUE(WriteDocument(stream));
  EXPECT_THAT(stream.writeSizes, ElementsAre(512, 512, 300));
}

TEST(Exporter, FinishesOnlyWhenTheStreamTookEveryByte) {
  const struct {
    const char* what;
    std::map<size_t, MemoryStream::Fault> faults;
    bool whole;
  } cases[] = {
      {"the first write fails, and no other", {{1, {}}}, false},
      {"the last write fails", {{3, {}}}, false},
      {"a write fails after taking all", {{2, {STG_E_MEDIUMFULL, 512}}}, false},
      {"a write succeeds with nothing", {{2, {S_OK, 0}}}, false},
      {"the rest of the last write is refused", {{3, {S_OK, 10}}, {4, {}}}, false},
      {"short writes", {{1, {S_OK, 1}}, {2, {S_OK, 100}}, {4, {S_OK, 5}}, {5, {S_OK, 5}}}, true},
  };
  for (const auto& c : cases) {
    MemoryStream stream;
    stream.writeFaults = c.faults;
    EXPECT_EQ(WriteDocument(stream), c.whole) << c.what;
    EXPECT_TRUE(!c.whole || stream.contents == NativeStream({{TagThumbnail, Noise(1300)}}));
    EXPECT_EQ(stream.references, 1u) << c.what;
  }
  for (size_t limit = 0; limit <= 1324; ++limit) {
    MemoryStream stream;
    stream.sizeLimit = limit;
    EXPECT_EQ(WriteDocument(stream), limit == 1324) << limit;
  }
}

TEST(Exporter, DoesNotFinishAfterABrokenRecord) {
  CTarnFileRecord overflowed(TagKern, 2), tooLarge(TagKern, 0x80000000), bare(TagKern, 0);
  EXPECT_FALSE(overflowed.Init() && overflowed.WriteInt32(1));
  EXPECT_FALSE(tooLarge.Init());
  for (const CTarnFileRecord* record : {&overflowed, &tooLarge, &bare}) {
    MemoryStream stream;
    CExporter exporter;
    ASSERT_TRUE(exporter.OpenStream(&stream));
    EXPECT_TRUE(exporter.WriteRecord(*record));
    EXPECT_TRUE(exporter.WriteEmptyRecord(TagEndOfFile));
    EXPECT_FALSE(exporter.Finish());
  }
}

}  // namespace
}  // namespace stratify
