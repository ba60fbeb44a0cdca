/*
 * Tests the importer from opening a stream to the last record: what reaches the callback, how
 * records are numbered, and what ends the reading. Streams are built in memory, then cut, damaged
 * or given read faults, and ReadAll gathers the outcome in a Reading. Several tests also count
 * references, because the importer must give back the stream however the reading ends.
 */
#include "native/importer.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "native/wzfile.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;

// Builds the data of a file header with a producer name of the given length. A name of 99
// characters is accepted and one of 100 refused, so the limit counts the closing NUL.
Bytes FileHeader(size_t producerLength = 8) {
  return BytesOf("WZN") + Le32(123) + Le32(0) + Le32(0) + Bytes(producerLength, 'x') + Hex("00") +
         BytesOf("0.01") + Hex("00 00");
}

TEST(Importer, DeliversAllButTheStructuralRecordsWithTheirNumbers) {
  const NativeRecord large{0xFFFFFFFF, Noise(2500000)};
  MemoryStream stream(NativeStream({{TagFileHeader, FileHeader(99)},
                                    {TagDown},
                                    {TagAtomicTags, Le32(40)},
                                    {TagEssentialTags},
                                    large,
                                    {TagEndCompression},
                                    {TagUp}}) +
                      Hex("FF FF FF"));
  const Reading reading = ReadAll(stream);
  EXPECT_TRUE(reading.succeeded);
  EXPECT_EQ(reading.records, (NativeRecords{{TagDown}, large, {TagUp}}));
  // Records kept from the callback are numbered too: the header is 1, the two tag lists 3 and 4,
  // and the end of compression 6.
  EXPECT_THAT(reading.numbers, ElementsAre(2, 5, 7));
  EXPECT_THAT(stream.readSizes, testing::Each(512u));
  // Reads go in blocks of 512, so the last one also takes in the three bytes behind the end
  // record. The importer must move the stream back to just after that record.
  EXPECT_EQ(stream.position, stream.contents.size() - 3);
  EXPECT_EQ(stream.references, 1u);
}

// A callback that reads `count` bytes of the tail of each record that has one.
struct TailReading : Reading {
  // How much of each tail to read; the callback cuts it to what is there.
  size_t count = 0;
  std::vector<Bytes> tails;
  std::vector<uint32_t> left;

  // The context must point to a TailReading. It can be handed on to Reading::Collect as a bare
  // pointer only because Reading is the first and sole base and so has the same address.
  static int32_t Collect(void* context, BastionFileRecord& record) {
    TailReading& reading = *static_cast<TailReading*>(context);
    Reading::Collect(context, record);
    if (record.TailLeft() == 0) return 0;
    Bytes tail(std::min<size_t>(reading.count, record.TailLeft()));
    // One byte more than is left must be refused without using up any of the tail, or the read
    // that follows would get the wrong bytes.
    Bytes tooMany(record.TailLeft() + 1);
    EXPECT_FALSE(record.ReadTail(tooMany));
    if (!record.ReadTail(tail)) tail = BytesOf("failed");
    reading.tails.push_back(tail);
    reading.left.push_back(record.TailLeft());
    return 0;
  }
};

TEST(Importer, LeavesTheTailsOfLargeRecordsOfOneTagInTheStream) {
  const size_t head = CTarnFile::kRecordHeadSize;
  const Bytes bytes = Noise(head + 5000);
  // Only large has a tail: held ends exactly at the head size, and other is as long as large but
  // has a different tag. Both are delivered whole.
  const NativeRecord large{TagBitmapPng, bytes}, held{TagBitmapPng, Noise(head)},
      other{TagThumbnail, bytes}, last{TagKern, Noise(8)};
  const Bytes stream = NativeStream({large, held, other, large, last});
  // Reads none, part and all of the 5000 tail bytes. The importer has to skip the rest itself, or
  // the next record head would be read from inside the tail.
  for (const size_t count : {size_t{0}, size_t{1000}, size_t{5000}}) {
    MemoryStream input(stream);
    CImporter importer;
    ASSERT_TRUE(importer.OpenStream(&input));
    ASSERT_TRUE(importer.LeaveTailInStream(TagBitmapPng));
    TailReading reading;
    reading.count = count;
    EXPECT_TRUE(importer.SetRecordCallback(&reading, TailReading::Collect) &&
                importer.ReadRecords());
    const NativeRecord headOnly{TagBitmapPng, {bytes.begin(), bytes.begin() + head}};
    EXPECT_EQ(reading.records, (NativeRecords{headOnly, held, other, headOnly, last})) << count;
    EXPECT_THAT(reading.numbers, ElementsAre(1, 2, 3, 4, 5));
    const Bytes tail(bytes.begin() + head, bytes.begin() + head + count);
    EXPECT_THAT(reading.tails, ElementsAre(tail, tail));
    EXPECT_THAT(reading.left, ElementsAre(5000 - count, 5000 - count));
  }

  // A stream that ends inside a tail fails after the record, read or not.
  for (const size_t count : {size_t{0}, size_t{5000}}) {
    MemoryStream input(NativeStream({large, last}));
    // Takes off the end record (8 bytes), the last record (8 + 8) and one byte of the tail. With a
    // count of 0 the callback sees nothing wrong, and the failure comes when the importer skips
    // the tail.
    input.contents.resize(input.contents.size() - 8 - 16 - 1);
    CImporter importer;
    importer.OpenStream(&input);
    importer.LeaveTailInStream(TagBitmapPng);
    TailReading reading;
    reading.count = count;
    EXPECT_FALSE(importer.SetRecordCallback(&reading, TailReading::Collect) &&
                 importer.ReadRecords());
    EXPECT_EQ(reading.records.size(), 1u);
    EXPECT_THAT(reading.tails, ElementsAre(count == 0 ? Bytes{} : BytesOf("failed")));
  }
}

TEST(Importer, OpensOnceAndOnlyOnTheMagic) {
  MemoryStream good(NativeStream({})), bad(NativeStream({})), empty;
  bad.contents[4] ^= 1;
  for (MemoryStream* stream : {&bad, &empty}) {
    auto importer = CreateImporter();
    EXPECT_FALSE(importer->OpenStream(stream));
    // A refused stream uses up the importer, so even a good one is turned down afterwards. It is
    // not read from either, since it is opened from its start below.
    EXPECT_FALSE(importer->OpenStream(&good));
    EXPECT_FALSE(importer->SetRecordCallback(nullptr, nullptr));
    EXPECT_FALSE(importer->ReadRecords());
    // The bad stream has 16 bytes, magic and end record, of which the 8 of the magic were read: 50
    // percent.
    EXPECT_EQ(importer->GetProgress(), stream == &bad ? 50 : 0);
    importer.reset();
    EXPECT_EQ(stream->references, 1u);
  }
  CImporter importer;
  ASSERT_TRUE(importer.OpenStream(&good));
  EXPECT_TRUE(importer.ReadRecords());
  // Reading again after the end record succeeds and delivers nothing.
  EXPECT_TRUE(importer.ReadRecords());
  EXPECT_EQ(importer.GetProgress(), 100);
}

TEST(Importer, FailsOnAStreamCutAnywhereAndDeliversTheWholeRecordsBefore) {
  const NativeRecords records = {{TagLayer}, {TagThumbnail, Noise(600)}, {TagKern, Noise(8)}};
  const Bytes whole = NativeStream(records);
  for (size_t length = 0; length < whole.size(); ++length) {
    const Reading reading = ReadAll(Bytes(whole.begin(), whole.begin() + length));
    // The records end at 8 + 8 = 16, 16 + 608 = 624 and 624 + 16 = 640. From 640 to 647 all three
    // arrive, yet the reading fails because the end record is incomplete.
    const int delivered = (length >= 16) + (length >= 624) + (length >= 640);
    EXPECT_FALSE(reading.succeeded) << length;
    EXPECT_EQ(reading.records, NativeRecords(records.begin(), records.begin() + delivered));
  }
}

TEST(Importer, StopsAtARecordItCannotRead) {
  Bytes unterminated = FileHeader();
  unterminated.pop_back();
  // Malformed data stops the reading without an error id. A size of 0x80000000 is refused as too
  // much memory, while 0x7FFFFFFF gets as far as the read, which runs out of stream.
  const struct {
    const char* what;
    Bytes record;
    int32_t error;
  } cases[] = {
      {"a header without its last NUL", Framed({{TagFileHeader, unterminated}}), 0},
      {"a header with a long name", Framed({{TagFileHeader, FileHeader(100)}}), 0},
      {"a list with half a tag", Framed({{TagEssentialTags, Bytes(6)}}), 0},
      {"a variable size", Le32(TagKern) + Le32(-1), 0},
      {"a size of 2 GB", Le32(TagKern) + Le32(0x80000000), NativeNoMemory},
      {"a size beyond the stream", Le32(TagKern) + Le32(0x7FFFFFFF), NativeReadFailed},
  };
  for (const auto& c : cases) {
    // ReadAll does not clear the error state, so an id from the case before would otherwise
    // remain.
    nativeErrorState() = {};
    const Reading reading =
        ReadAll(NativeMagic() + Framed({{TagDown}}) + c.record + Framed({{TagUp}, {TagEndOfFile}}));
    EXPECT_FALSE(reading.succeeded) << c.what;
    EXPECT_THAT(TagsOf(reading.records), ElementsAre(TagDown)) << c.what;
    EXPECT_EQ(nativeErrorState().number, c.error) << c.what;
  }
}

TEST(Importer, SurvivesShortReadsButNotFailedOnes) {
  const NativeRecords records = {{TagThumbnail, Noise(1000)}};
  MemoryStream slow(NativeStream(records)), broken(NativeStream(records));
  slow.readFaults = {{1, {S_OK, 3}}, {2, {S_FALSE, 100}}};
  // The stream cannot be moved back at the end, which must not fail the reading.
  slow.seekable = false;
  // The full 512 bytes arrive, but the error code alone must fail the read.
  broken.readFaults[2] = {STG_E_READFAULT, 512};
  EXPECT_EQ(ReadAll(slow).records, records);
  EXPECT_FALSE(ReadAll(broken).succeeded);
}

TEST(Importer, LetsTheCallbackStopTheReading) {
  MemoryStream stream(NativeStream({{5}, {0}, {0xFFFFFFFF}, {6}, {7}}));
  {
    CImporter importer;
    int calls = 0;
    ASSERT_TRUE(importer.OpenStream(&stream));
    importer.SetRecordCallback(&calls, [](void* context, BastionFileRecord& record) {
      ++*static_cast<int*>(context);
      // The tags serve as return values: 5 and 0 let the reading go on, and 0xFFFFFFFF becomes -1
      // and stops it at the third call.
      return static_cast<int32_t>(record.GetTag());
    });
    EXPECT_FALSE(importer.ReadRecords());
    EXPECT_EQ(calls, 3);

    importer.SetRecordCallback(
        nullptr, [](void*, BastionFileRecord&) -> int32_t { throw std::runtime_error("stop"); });
    // A stopped importer can read on, so the new callback is reached. Its exception passes through
    // ReadRecords, and the stream must still be released when the importer goes.
    EXPECT_THROW(importer.ReadRecords(), std::runtime_error);
  }
  EXPECT_EQ(stream.references, 1u);
}

}  // namespace
}  // namespace stratify
