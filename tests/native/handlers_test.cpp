#include <gmock/gmock.h>

#include "native/ole_stream.h"
#include "native/wzfile.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;

// A record file that has been opened on `records`.
struct OpenRecordFile : CTarnFile {
  explicit OpenRecordFile(const NativeRecords& records) : stream(NativeStream(records)) {
    EXPECT_TRUE(SetUpHandlers() && OpenToRead(*file));
    SetRecordCallback(&reading, Reading::Collect);
  }

  MemoryStream stream;
  std::unique_ptr<QDOleStream> file = QDOleStream::Share(&stream);
  Reading reading;
};

TEST(Handlers, KeepTheListedTagsUpToALimit) {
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
  EXPECT_EQ(file.GetPosition(), 24);
  EXPECT_TRUE(file.reading.records.empty());
}

}  // namespace
}  // namespace stratify
