#include <gmock/gmock.h>

#include "native/ole_stream.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;

// Deflate data of exactly ten bytes more than `data`: a stored block, then an empty last one.
Bytes Stored(const Bytes& data) {
  return Hex("00") + Le16(data.size()) + Le16(~data.size()) + data + Hex("01 0000 FFFF");
}

Bytes Ended(const NativeRecords& records) {
  return Framed(records) + Framed({{TagEndCompression}});
}

// A stream with one plain record on each side of `middle`.
Bytes Around(const Bytes& middle) {
  return NativeMagic() + Framed({{TagDown}}) + middle + Framed({{TagUp}, {TagEndOfFile}});
}

TEST(CompressedSection, IsReadInLineWithThePlainRecords) {
  const NativeRecord small{TagKern, Noise(8)}, large{TagThumbnail, Noise(1200000)};
  const Reading reading = ReadAll(
      Around(CompressedSection(Ended({small, {TagBold}})) + CompressedSection(Ended({large}))));
  EXPECT_TRUE(reading.succeeded);
  EXPECT_EQ(reading.records, (NativeRecords{{TagDown}, small, {TagBold}, large, {TagUp}}));
  EXPECT_THAT(reading.numbers, ElementsAre(1, 3, 4, 7, 9));
}

TEST(CompressedSection, HasItsTrailerCheckedWhereverItEndsAroundARefill) {
  for (size_t deflatedSize = 32768 - 12; deflatedSize <= 32768 + 16; ++deflatedSize) {
    const Bytes data = Ended({{TagThumbnail, Noise(deflatedSize - 26)}});
    ASSERT_EQ(Stored(data).size(), deflatedSize);
    Bytes section = SectionStart() + Stored(data) + SectionTrailer(data);
    const Reading good = ReadAll(Around(section));
    EXPECT_TRUE(good.succeeded) << deflatedSize;
    EXPECT_THAT(TagsOf(good.records), ElementsAre(TagDown, TagThumbnail, TagUp));

    section.back() ^= 1;
    EXPECT_FALSE(ReadAll(Around(section)).succeeded) << deflatedSize;
  }
}

TEST(CompressedSection, FailsTheReadingWhenItIsUnsound) {
  const Bytes data = Ended({{TagBold}});
  const struct {
    const char* what;
    Bytes section;
    size_t delivered;
    int32_t error;
  } cases[] = {
      {"a wrong CRC", SectionStart() + Deflated(data) + SectionTrailer(Bytes(16)), 2,
       NativeCompressedReadFailed},
      {"data behind its end", CompressedSection(data + Hex("00")), 2, NativeCompressedReadFailed},
      {"no end", CompressedSection(Framed({{TagBold}})), 2, 0},
      {"a record cut short", CompressedSection(Le32(TagKern) + Le32(8) + Hex("01")), 1,
       NativeReadFailed},
      {"no deflate data", SectionStart() + Bytes(20, 0xFF), 1, 0},
      {"a section inside it", CompressedSection(SectionStart() + data), 1, NativeReadFailed},
      {"a record too large to believe", CompressedSection(Le32(TagKern) + Le32(1 << 30)), 1,
       NativeNoMemory},
  };
  for (const auto& c : cases) {
    nativeErrorState = {};
    const Reading reading = ReadAll(Around(c.section));
    EXPECT_FALSE(reading.succeeded) << c.what;
    EXPECT_EQ(reading.records.size(), c.delivered) << c.what;
    EXPECT_EQ(nativeErrorState.number, c.error) << c.what;
  }
}

TEST(CompressedSection, FailsTheReadingWhenTheFileEndsInsideIt) {
  const NativeRecord kern{TagKern, Noise(40)};
  const Bytes ending = Framed({kern, {TagEndOfFile}});
  const Bytes before = NativeMagic() + Framed({{TagDown}});
  const struct {
    const char* what;
    Bytes stream;
  } cases[] = {
      {"a sound trailer", before + CompressedSection(ending + Framed({{TagEndCompression}})) +
                              Framed({{TagEndOfFile}})},
      {"a wrong CRC", before + SectionStart() + Deflated(ending) + SectionTrailer(Bytes(16))},
      {"no trailer", before + SectionStart() + Deflated(ending)},
  };
  for (const auto& c : cases) {
    nativeErrorState = {};
    const Reading reading = ReadAll(c.stream);
    EXPECT_FALSE(reading.succeeded) << c.what;
    EXPECT_EQ(reading.records, (NativeRecords{{TagDown}, kern})) << c.what;
    EXPECT_EQ(nativeErrorState.number, NativeCompressedReadFailed) << c.what;
  }
}

TEST(CompressedSection, FailsTheReadingWhenCutAnywhere) {
  const Bytes whole = Around(CompressedSection(Ended({{TagKern, Noise(40)}})));
  for (size_t length = 0; length < whole.size(); ++length) {
    EXPECT_FALSE(ReadAll(Bytes(whole.begin(), whole.begin() + length)).succeeded) << length;
  }
}

TEST(CompressedSection, NeedsAStreamThatIsReadOnlyAndCanSeek) {
  const Bytes bytes = Around(CompressedSection(Ended({{TagBold}})));
  MemoryStream shared(bytes, STGM_READ | STGM_SHARE_DENY_WRITE), writable(bytes, STGM_READWRITE);
  MemoryStream forwardOnly(bytes);
  forwardOnly.seekable = false;
  EXPECT_TRUE(ReadAll(shared).succeeded);
  for (MemoryStream* stream : {&writable, &forwardOnly}) {
    const Reading reading = ReadAll(*stream);
    EXPECT_FALSE(reading.succeeded);
    EXPECT_THAT(TagsOf(reading.records), ElementsAre(TagDown));
  }
}

TEST(CompressedSection, IsNotDisturbedByAskingForProgress) {
  CImporter importer;
  ASSERT_TRUE(importer.OpenMemory(Around(CompressedSection(Ended({{TagBold}, {TagItalic}})))));
  importer.SetRecordCallback(&importer, [](void* context, BastionFileRecord&) {
    return static_cast<CImporter*>(context)->GetProgress();
  });
  EXPECT_TRUE(importer.ReadRecords());
  EXPECT_EQ(importer.GetProgress(), 100);
}

TEST(CompressedSection, IsPlainAfterTheColourTableSignature) {
  MemoryStream stream(BytesOf("%%VRColourTable\n"));
  const auto file = QDOleStream::Share(&stream);
  EXPECT_TRUE(file->SetCompression(true));
  EXPECT_FALSE(file->IsCompressed());
  String_256 line;
  file->ReadLine(line);
  EXPECT_EQ(line.View(), "%%VRColourTable");
}

TEST(CompressedSection, CanBeReadByLinesButNotWrittenOrSought) {
  const Bytes text = BytesOf("one\r\ntwo\rthree");
  MemoryStream stream(Stored(text) + SectionTrailer(text));
  const auto file = QDOleStream::Share(&stream);
  ASSERT_TRUE(file->SetCompression(true));
  for (const char* expected : {"one", "two", "three"}) {
    String_256 line;
    file->ReadLine(line);
    EXPECT_EQ(line.View(), expected);
  }
  EXPECT_TRUE(file->IsAtEnd());
  file->ClearState();
  EXPECT_EQ(file->GetBytesRead(), Stored(text).size());

  EXPECT_EQ(ErrorOf([&] { file->Write(text); }), NativeWriteFailed);
  EXPECT_EQ(file->GetLastCompressionResult(), SectionRefused);
  EXPECT_EQ(ErrorOf([&] { file->SeekRead(0); }), NativeReadFailed);
  EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(file->GetPosition(), -1); }), NativeReadFailed);
  EXPECT_TRUE(stream.writeSizes.empty());
}

}  // namespace
}  // namespace stratify
