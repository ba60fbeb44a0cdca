// The filter in a module that has lost all its resources but the string table.

#include <gmock/gmock.h>

#include "common/errors.h"
#include "platform/posix/resource_table.h"
#include "psd/text/font_mapper.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/native_document.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"

namespace stratify {

// Each STRATIFY_STRING(id, text) in the included list expands to one {id, text} initialiser, so
// the array follows that list entry for entry.
const EmbeddedString kStrings[] = {
#define STRATIFY_STRING(id, text) {id, text},
#include "resources/strings.inc"
};

// The first member stays empty and only the strings are filled in, and all three tests run against
// this table.
const ResourceTable kOwnResources = {{}, kStrings};

namespace {

using ::testing::Contains;
using ::testing::Field;
using ::testing::IsEmpty;

TEST(WithoutTemplates, OnlyADocumentWithTextFailsToExport) {
  const TempFolder folder;
  FilterClient client;
  NativeRecords records = {PageRecord(7500, 7500), LayerRecord(u"a")};
  MemoryStream plain(NativeStream(records));
  // Added after `plain` has been built, so only `withText` holds a story.
  records.push_back({TagTextStory, Bytes(12)});
  MemoryStream withText(NativeStream(records));

  EXPECT_EQ(client.Export(folder.PathOf(u"a.psd"), &withText), FailureWithMessage(ErrTextTemplate));
  // The failed export must leave nothing in the folder, not even an unfinished file.
  EXPECT_THAT(folder.Names(), IsEmpty());
  EXPECT_EQ(client.Export(folder.PathOf(u"a.psd"), &plain), Outcome{S_OK});
}

TEST(WithoutProfiles, CmykLayersAreImportedAsTheyAre) {
  const TempFolder folder;
  const LayerBuilder layer = LayerBuilder().At({0, 0, 1, 1}).Fill({1, 2, 3, 4});
  const Bytes file = PsdBuilder().Mode(ColourMode::Cmyk).Layer(layer).Build();
  MemoryStream stream;
  ASSERT_EQ(FilterClient().Import(folder.Write(u"a.psd", file), &stream), Outcome{S_OK});
  // Only the tag of the record is checked here, not the pixel values in it.
  EXPECT_THAT(ParseNativeStream(stream.contents),
              Contains(Field(&NativeRecord::tag, TagBitmapPngWithProfile)));
}

TEST(WithoutTheFontMap, NamesAreGuessed) {
  // With no map to look in, the style is joined to the family name with a hyphen.
  EXPECT_EQ(SharedFontMapper(FontMapMode::ByFamily).FamilyToPostScript(u"Arial", true, false),
            u"Arial-Bold");
}

}  // namespace
}  // namespace stratify
