#include "native/importer.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;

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
  EXPECT_THAT(reading.numbers, ElementsAre(2, 5, 7));
  EXPECT_THAT(stream.readSizes, testing::Each(512u));
  EXPECT_EQ(stream.position, stream.contents.size() - 3);
  EXPECT_EQ(stream.references, 1u);
}

TEST(Importer, OpensOnceAndOnlyOnTheMagic) {
  MemoryStream good(NativeStream({})), bad(NativeStream({})), empty;
  bad.contents[4] ^= 1;
  for (MemoryStream* stream : {&bad, &empty}) {
    auto importer = CreateImporter();
    EXPECT_FALSE(importer->OpenStream(stream));
    EXPECT_FALSE(importer->OpenStream(&good));
    EXPECT_FALSE(importer->SetRecordCallback(nullptr, nullptr));
    EXPECT_FALSE(importer->ReadRecords());
    EXPECT_EQ(importer->GetProgress(), stream == &bad ? 50 : 0);
    importer.reset();
    EXPECT_EQ(stream->references, 1u);
  }
  CImporter importer;
  ASSERT_TRUE(importer.OpenStream(&good));
  EXPECT_TRUE(importer.ReadRecords());
  EXPECT_TRUE(importer.ReadRecords());
  EXPECT_EQ(importer.GetProgress(), 100);
}

TEST(Importer, FailsOnAStreamCutAnywhereAndDeliversTheWholeRecordsBefore) {
  const NativeRecords records = {{TagLayer}, {TagThumbnail, Noise(600)}, {TagKern, Noise(8)}};
  const Bytes whole = NativeStream(records);
  for (size_t length = 0; length < whole.size(); ++length) {
    const Reading reading = ReadAll(Bytes(whole.begin(), whole.begin() + length));
    const int delivered = (length >= 16) + (length >= 624) + (length >= 640);
    EXPECT_FALSE(reading.succeeded) << length;
    EXPECT_EQ(reading.records, NativeRecords(records.begin(), records.begin() + delivered));
  }
}

TEST(Importer, StopsAtARecordItCannotRead) {
  Bytes unterminated = FileHeader();
  unterminated.pop_back();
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
  slow.seekable = false;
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
      return static_cast<int32_t>(record.GetTag());
    });
    EXPECT_FALSE(importer.ReadRecords());
    EXPECT_EQ(calls, 3);

    importer.SetRecordCallback(
        nullptr, [](void*, BastionFileRecord&) -> int32_t { throw std::runtime_error("stop"); });
    EXPECT_THROW(importer.ReadRecords(), std::runtime_error);
  }
  EXPECT_EQ(stream.references, 1u);
}

}  // namespace
}  // namespace stratify
