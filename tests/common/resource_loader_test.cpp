/*
 * Tests the loading of module resources and their unpacking. UnpackResource passes plain data on
 * as they are, and takes the first member of data that begin with the signature of a ZIP archive.
 */
#include "common/resource_loader.h"

#include <gtest/gtest.h>

#include "tests/support/zip_builder.h"

namespace stratify {
namespace {

TEST(ResourceLoaders, CopyAPlainResourceAndMissAnAbsentOne) {
  const Bytes profile = BytesOf(*FindModuleResource(OwnModule(), 202, "ICM_PROFILE"));
  EXPECT_EQ(LoadResourceCopy(202, "ICM_PROFILE"), profile);
  EXPECT_EQ(LoadResourceData(OwnModule(), 202, "ICM_PROFILE"), profile);
  EXPECT_FALSE(LoadResourceCopy(1, "ICM_PROFILE"));
  EXPECT_FALSE(LoadResourceData(OwnModule(), 202, "OTHER"));
}

TEST(UnpackResource, TakesTheFirstMemberOfAnArchive) {
  const Bytes large(2'000'000, 'x');
  const struct {
    const char* what;
    Bytes resource;
    std::optional<Bytes> data;
  } cases[] = {
      {"too short for an archive", Hex("504B03"), Hex("504B03")},
      {"two members", ZipOf({{.content = large}, {.content = {1}}}), large},
      {"an empty member", ZipOf({{}}), Bytes()},
      {"only the signature", Hex("504B0304"), std::nullopt},
      {"no member", Hex("504B0304") + ZipOf({}), std::nullopt},
      {"wrong CRC", ZipOf({{.content = {1}, .crc = 0}}), std::nullopt},
      {"4 GB in a few bytes", ZipOf({{.size = 0xFFFFFFF0}}), std::nullopt},
  };
  // Three bytes of the signature still count as plain data, while the whole signature with nothing
  // behind it is a broken archive.
  for (const auto& c : cases) EXPECT_TRUE(UnpackResource(c.resource) == c.data) << c.what;
}

TEST(UnpackResource, GivesTheRightDataOrNoneWhicheverByteIsDamaged) {
  const Bytes content = BytesOf("abcabcabcabc");
  const Bytes whole = ZipOf({{.content = content, .localExtra = Hex("5554 0500 01 00000000")}});
  // The signature itself stays whole: without it the bytes would be plain data and come back as
  // they are.
  for (size_t at = 4; at < whole.size(); ++at) {
    for (uint8_t flip : {0x01, 0x08, 0xFF}) {
      Bytes damaged = whole;
      damaged[at] ^= flip;
      // A refusal passes through value_or, and so does damage to a field that does not matter;
      // wrong data fail.
      EXPECT_EQ(UnpackResource(damaged).value_or(content), content) << at;
    }
  }
}

}  // namespace
}  // namespace stratify
