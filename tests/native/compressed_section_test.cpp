#include <gmock/gmock.h>
#include <zlib.h>

#include <algorithm>
#include <set>
#include <vector>

#include "native/ole_stream.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

using testing::ElementsAre;

// Deflate data of exactly ten bytes more than `data`: a stored block, then an empty last one.
Bytes Stored(const Bytes& data) {
  return Hex("00") + Le16(data.size()) + Le16(~data.size()) + data + Hex("01 0000 FFFF");
}

// The bytes in front of the data in Stored.
constexpr size_t kStoredHeaderSize = 5;

Bytes Ended(const NativeRecords& records) {
  return Framed(records) + Framed({{TagEndCompression}});
}

// Deflate data as a host writes it: Huffman-coded, at zlib's default level.
Bytes HostDeflated(const Bytes& data) { return Deflated(data, Z_DEFAULT_COMPRESSION); }

// Letters from an alphabet of 16, which deflate codes where it would store Noise. Each is the
// start of any longer one.
Bytes Letters(size_t size) {
  Bytes letters = Noise(size);
  for (uint8_t& letter : letters) letter = 'a' + (letter >> 4);
  return letters;
}

// The records of a section, and how they are deflated.
struct Coding {
  const char* name;
  Bytes (*payload)(size_t);
  Bytes (*deflate)(const Bytes&);
  bool stored;
};

const Coding kCodings[] = {{"stored", Noise, Stored, true},
                           {"Huffman-coded", Letters, HostDeflated, false}};

// The section reader reads its raw bytes in blocks of this size.
constexpr size_t kRefillSize = 32768;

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
  // Deflate data from 12 bytes short of the first block that is read to 16 bytes beyond it, so
  // that the end of the data, the trailer or both lie in the next block.
  constexpr size_t kFirst = kRefillSize - 12, kLast = kRefillSize + 16;
  for (const Coding& coding : kCodings) {
    const auto data = [&](size_t length) {
      return Ended({{TagThumbnail, coding.payload(length)}});
    };
    size_t length = 0;
    for (size_t step = 4 * kRefillSize; step > 0; step /= 2) {
      if (coding.deflate(data(length + step)).size() < kFirst) length += step;
    }
    std::set<size_t> sizes;
    for (;; ++length) {
      const Bytes inflated = data(length);
      const Bytes deflated = coding.deflate(inflated);
      if (deflated.size() > kLast) break;
      if (deflated.size() < kFirst) continue;
      sizes.insert(deflated.size());
      Bytes section = SectionStart() + deflated + SectionTrailer(inflated);
      const Reading good = ReadAll(Around(section));
      EXPECT_TRUE(good.succeeded) << coding.name << ' ' << deflated.size();
      EXPECT_EQ(good.records,
                (NativeRecords{{TagDown}, {TagThumbnail, coding.payload(length)}, {TagUp}}));

      section.back() ^= 1;
      EXPECT_FALSE(ReadAll(Around(section)).succeeded) << coding.name << ' ' << deflated.size();
    }
    EXPECT_EQ(sizes.size(), kLast - kFirst + 1) << coding.name;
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
    nativeErrorState() = {};
    const Reading reading = ReadAll(Around(c.section));
    EXPECT_FALSE(reading.succeeded) << c.what;
    EXPECT_EQ(reading.records.size(), c.delivered) << c.what;
    EXPECT_EQ(nativeErrorState().number, c.error) << c.what;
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
    nativeErrorState() = {};
    const Reading reading = ReadAll(c.stream);
    EXPECT_FALSE(reading.succeeded) << c.what;
    EXPECT_EQ(reading.records, (NativeRecords{{TagDown}, kern})) << c.what;
    EXPECT_EQ(nativeErrorState().number, NativeCompressedReadFailed) << c.what;
  }
}

TEST(CompressedSection, FailsTheReadingWhenCutAnywhereAndDeliversTheWholeRecordsBefore) {
  for (const Coding& coding : kCodings) {
    const NativeRecords inside = {{TagKern, coding.payload(40)}, {TagBold, coding.payload(30)}};
    const Bytes inflated = Ended(inside);
    const Bytes deflated = coding.deflate(inflated);
    const Bytes whole = Around(SectionStart() + deflated + SectionTrailer(inflated));

    // Each record with the shortest cut that must leave it delivered, and the shortest that may.
    // Only stored data shows where a record inside the section ends; the reader looks at the
    // first 15 bytes of any data before it decodes it.
    struct Bound {
      NativeRecord record;
      size_t must, may;
    };
    std::vector<Bound> bounds = {{{TagDown}, 16, 16}};
    const size_t data = 16 + SectionStart().size();
    size_t end = 0;
    for (const NativeRecord& record : inside) {
      end += Framed({record}).size();
      const size_t stored = data + kStoredHeaderSize + end;
      bounds.push_back({record, coding.stored ? stored : data + deflated.size(),
                        coding.stored ? stored : data + 15});
    }
    bounds.push_back({{TagUp}, whole.size() - 8, whole.size() - 8});

    for (size_t length = 0; length < whole.size(); ++length) {
      const Reading reading = ReadAll(Bytes(whole.begin(), whole.begin() + length));
      const auto cutsBefore = [&](size_t Bound::*cut) {
        return static_cast<size_t>(std::ranges::count_if(
            bounds, [&](const Bound& bound) { return bound.*cut <= length; }));
      };
      EXPECT_FALSE(reading.succeeded) << coding.name << ' ' << length;
      ASSERT_GE(reading.records.size(), cutsBefore(&Bound::must)) << coding.name << ' ' << length;
      ASSERT_LE(reading.records.size(), cutsBefore(&Bound::may)) << coding.name << ' ' << length;
      for (size_t i = 0; i < reading.records.size(); ++i) {
        EXPECT_EQ(reading.records[i], bounds[i].record) << coding.name << ' ' << length;
      }
    }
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

  void (*const writes[])(QDFile&) = {[](QDFile& f) { f.Write(BytesOf("x")); },
                                     [](QDFile& f) { f.WriteChar('x'); },
                                     [](QDFile& f) { f.PutChar('x'); }};
  for (const auto write : writes) {
    EXPECT_EQ(ErrorOf([&] { write(*file); }), NativeWriteFailed);
  }
  EXPECT_EQ(file->GetLastCompressionResult(), SectionRefused);
  EXPECT_EQ(ErrorOf([&] { file->SeekRead(0); }), NativeReadFailed);
  EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(file->GetPosition(), -1); }), NativeReadFailed);
  EXPECT_TRUE(stream.writeSizes.empty());
}

}  // namespace
}  // namespace stratify
