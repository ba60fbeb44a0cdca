/*
 * Tests how a record file passes each record to the handler for its tag, and how handlers collect,
 * strip or skip records. OpenRecordFile sets up the handlers, opens itself on a stream in memory
 * and collects what reaches the callback in a Reading. The tag map and the handlers' internal
 * checks are tested without a stream.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "native/error_state.h"
#include "native/ole_stream.h"
#include "native/rechcomp.h"
#include "native/wzfile.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

// A record file that has been opened on `records`.
struct OpenRecordFile : CTarnFile {
  explicit OpenRecordFile(const NativeRecords& records) : stream(NativeStream(records)) {
    EXPECT_TRUE(SetUpHandlers() && OpenToRead(*file));
    SetRecordCallback(&reading, Reading::Collect);
  }

  // Must stay ahead of file, whose initialiser takes its address; members are also destroyed in
  // reverse order, so file goes while the stream still exists.
  MemoryStream stream;
  std::unique_ptr<QDOleStream> file = QDOleStream::Share(&stream);
  Reading reading;
};

TEST(Handlers, KeepTheListedTagsUpToALimit) {
  // The second list holds 300000 / 4 = 75000 tags. Those over the limit are dropped without
  // failing the record.
  OpenRecordFile file({{TagAtomicTags, Le32(40) + Le32(41)}, {TagEssentialTags, Bytes(300000)}});
  ASSERT_TRUE(file.ReadNextRecord() && file.ReadNextRecord());
  ASSERT_EQ(file.GetAtomicTags().GetCount(), 2);
  EXPECT_EQ(static_cast<TagListItem*>(file.GetAtomicTags().GetHead()->GetNext())->tag, 41u);
  EXPECT_EQ(file.GetEssentialTags().GetCount(), CTarnFile::kMaxListedTags);
}

TEST(Handlers, StripOnlyAChildListThatFollowsDirectly) {
  OpenRecordFile file(
      {{TagDown}, {TagBold}, {TagDown}, {TagUp}, {TagUp}, {TagLayer}, {TagDown}, {TagUp}});
  StripSubTreeRecordHandler strip;
  file.SetStripHandler(&strip);
  // The first round strips records 1 to 5, up to the TagUp that matches the first TagDown. In the
  // second, TagLayer comes first, so stripping ends at once and the list after it is delivered.
  // Stripped records still use up their numbers.
  for (const int records : {5, 3}) {
    strip.Start();
    for (int i = 0; i < records; ++i) ASSERT_TRUE(file.ReadNextRecord());
    EXPECT_FALSE(strip.IsOn());
  }
  EXPECT_THAT(file.reading.numbers, ElementsAre(6, 7, 8));
}

TEST(Handlers, WhenRemovedLeaveTheRecordsSkipped) {
  OpenRecordFile file({{TagKern, Noise(8)}});
  file.RemoveHandlers();
  EXPECT_TRUE(file.ReadNextRecord());
  // 8 bytes of magic, 8 of record head and 8 of data: the record is passed over in full though
  // nothing handles it.
  EXPECT_EQ(file.GetPosition(), 24);
  EXPECT_TRUE(file.reading.records.empty());
}

TEST(TagMap, FindsTheLastHandlerGivenToEachTag) {
  GeneralRecordHandler general;
  CompressionRecordHandler compression;
  StandardDefaultRecordHandler other;
  CTarnFileMapTagToHandler map;
  EXPECT_EQ(map.Lookup(2), nullptr);

  // 2 and 67 share a bucket in a table of 65.
  ASSERT_TRUE(map.Add(2, &general) && map.Add(67, &other) && map.Add(30, &other));
  // Adding 30 again replaces its handler, but adding a null handler succeeds and leaves the one
  // that 2 has.
  ASSERT_TRUE(map.Add(30, &compression) && map.Add(2, nullptr));
  // 132 also falls into bucket 2 (132 = 2 * 65 + 2) without having been added, so a lookup must
  // compare tags and not settle for the bucket.
  const struct {
    uint32_t tag;
    CTarnFileRecordHandler* handler;
  } cases[] = {{2, &general}, {67, &other}, {30, &compression}, {132, nullptr}, {3, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(map.Lookup(c.tag), c.handler) << c.tag;
}

TEST(Handlers, NameTheSourceOfAFailedCheck) {
  BastionFileRecord record(TagEndOfFile, 0);
  GeneralRecordHandler general;  // Never given a file.
  CompressionRecordHandler compression;
  StripSubTreeRecordHandler strip;
  CTarnFile file;
  const struct {
    const char* source;
    std::function<bool()> check;
  } cases[] = {
      {"wzfile", [&] { return general.HandleRecord(record); }},
      {"wzfrech", [&] { return strip.HandleStreamedRecord(file, TagEndOfFile, 0, 1); }},
      {"wzfrech", [&] { return strip.SetCompression(true); }},
      {"rechcomp", [&] { return compression.HandleRecord(record); }},
  };
  // The error state is not cleared between cases, so each failed check must replace the text of
  // the one before. The line number is left open, since it moves with every edit of the source.
  for (const auto& c : cases) {
    EXPECT_FALSE(c.check());
    EXPECT_THAT(nativeErrorState().text,
                StartsWith("Internal check failed in " + std::string(c.source) + ", line "));
  }
}

}  // namespace
}  // namespace stratify
