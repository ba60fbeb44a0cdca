/*
 * Tests the records that hold the data of one tag: writing fields, noting their types, growing,
 * copying and reading back. Expected bytes are spelled out in hex, so the stored layout itself is
 * checked. A record must be initialised before it is written and switched with StartReading before
 * it is read. Filled does all of this for the reading tests.
 */
#include "native/record.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>

#include "native/string_256.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

using namespace std::string_view_literals;
using Record = CTarnFileRecord;

// A record of `bytes`, ready to be read.
struct Filled : BastionFileRecord {
  explicit Filled(const Bytes& bytes, Coord origin = {})
      : BastionFileRecord(TagKern, kVariableSize, origin) {
    // Init has to come first, because a record of variable size refuses writes until then.
    EXPECT_TRUE(Init() && WriteBuffer(bytes));
    StartReading();
  }
};

TEST(Record, WritesFieldsAndNotesTheirTypes) {
  // Each field adds one type byte, and only a buffer adds its length too. Texts given as char are
  // converted, so 0x80 becomes U+20AC. A view ends at its first NUL, while a Bstr is written to
  // its full length, inner NUL included.
  const struct {
    std::function<bool(Record&)> write;
    const char* bytes;
    const char* types;
  } cases[] = {
      {[](Record& r) { return r.WriteBool(true) && r.WriteBool(false); }, "FF 00", "01 01"},
      {[](Record& r) { return r.WriteUInt16(258) && r.WriteInt16(-2); }, "0201 FEFF", "04 05"},
      {[](Record& r) { return r.WriteOpaque32(1) && r.WriteReference(-7); }, "01000000 F9FFFFFF",
       "06 0E"},
      {[](Record& r) {
         // The type bytes read 02 for the number, 08 with the length 2 for the buffer, and 0A for
         // the text.
         return r.WriteUInt32(1) && r.WriteBuffer(Hex("ABCD")) && r.WriteASCII("a");
       },
       "01000000 ABCD 6100", "02 08 02000000 0A"},
      {[](Record& r) { return r.WriteWChars(u"ab"); }, "6100 6200", "09 09"},
      {[](Record& r) { return r.WriteUnicode(""); }, "0000", "0B"},
      {[](Record& r) { return r.WriteUnicode("A\x80"); }, "4100 AC20 0000", "0B"},
      {[](Record& r) { return r.WriteUnicode(u"a\0b"sv); }, "6100 0000", "0B"},
      {[](Record& r) { return r.WriteUnicode(MakeBstr(u"a\0b"sv)); }, "6100 0000 6200 0000", "0B"},
      {[](Record& r) {
         // The offsets are added before writing: INT32_MAX + 1 wraps to 0x80000000, and -1 + 3
         // gives 2.
         return r.WriteCoord({INT32_MAX, -1}, 1, 3);
       },
       "00000080 02000000", "0C"},
      {[](Record& r) {
         // The bytes of x and y alternate, highest first: FF FF FF FF and 00 00 00 02 become FF 00
         // FF 00 FF 00 FF 02.
         return r.WriteInterleavedCoord({-1, 2});
       },
       "FF00 FF00 FF00 FF02", "0D"},
  };
  for (const auto& c : cases) {
    Record record(TagKern, kVariableSize);
    ASSERT_TRUE(record.Init() && c.write(record)) << c.bytes;
    EXPECT_EQ(BytesOf(record.GetBuffer()), Hex(c.bytes));
    EXPECT_EQ(BytesOf(record.GetTypeList()->GetBytes()), Hex(c.types));
  }
}

TEST(Record, RefusesEveryWriteAfterAnOverflowUntilReinit) {
  Record record(TagPageInfo, 3);
  ASSERT_TRUE(record.Init() && record.WriteByte(9));
  EXPECT_FALSE(record.AtEnd());
  // Two bytes are free, so the low half of the number is stored before the write fails. The record
  // is no longer intact, and its copy takes over that state.
  EXPECT_FALSE(record.WriteUInt32(0x04030201));
  EXPECT_EQ(BytesOf(record.GetBuffer()), Hex("09 01 02"));
  EXPECT_FALSE(record.GetCopy()->IsIntact());
  record.StartReading();
  EXPECT_FALSE(record.WriteByte(1));

  // Reinit makes the record writable again and clears its old bytes, which is why two zeros follow
  // the 07.
  ASSERT_TRUE(record.Reinit(TagKern, 3) && record.WriteByte(7));
  EXPECT_TRUE(record.IsIntact());
  EXPECT_EQ(BytesOf(record.GetBuffer()), Hex("07 00 00"));
}

TEST(Record, GrowsOnlyOnceInitialisedAndKeepsItsBytesThroughASecondInit) {
  Record record(TagKern, kVariableSize);
  EXPECT_FALSE(record.WriteByte(1));
  ASSERT_TRUE(record.Reinit(TagKern, kVariableSize));
  Bytes expected;
  // The sizes bring the record to 255, 256, 257 and 5257 bytes. Init runs again after each write
  // and must keep both the bytes and the write position, so the next buffer is appended.
  for (const size_t size : {255, 1, 1, 5000}) {
    ASSERT_TRUE(record.WriteBuffer(Noise(size)) && record.Init());
    expected = expected + Noise(size);
  }
  record.SetRecordNumber(4);
  const auto copy = record.GetCopy();
  EXPECT_EQ(BytesOf(copy->GetBuffer()), expected);
  EXPECT_EQ(copy->GetRecordNumber(), 4);

  // With true, Init sets the bytes to zero but keeps the length.
  ASSERT_TRUE(record.Init(true));
  EXPECT_EQ(BytesOf(record.GetBuffer()), Bytes(expected.size()));
}

TEST(Record, ConsumesWhatIsLeftWhenAReadRunsOut) {
  Filled record(Hex("7B000000 0102"));
  uint32_t value = 0;
  EXPECT_TRUE(record.ReadUInt32(value));
  EXPECT_EQ(value, 123u);
  // Must start at zero: the failed read fills only the low two bytes, 01 02, and uses them up.
  int32_t reference = 0;
  EXPECT_FALSE(record.ReadReference(reference));
  EXPECT_EQ(reference, 0x0201);

  double optional = 2.5;
  // With nothing left, a reference and an optional double both succeed, and the double keeps its
  // value. A plain double fails.
  EXPECT_TRUE(record.ReadReference(reference) && record.ReadOptionalDouble(optional));
  EXPECT_EQ(optional, 2.5);
  EXPECT_FALSE(record.ReadDouble(optional));
}

TEST(Record, KeepsPositionsRelativeToItsOrigin) {
  const FixedMatrix matrix({1}, {2}, {3}, {4}, 15, 26);
  // The origin is subtracted on writing and added again on reading. The point {11, 22} is stored
  // as 1 and 2, {9, 24} as -1 and 4, and the matrix's last two values, 15 and 26, as 5 and 6.
  BastionFileRecord record(TagKern, kVariableSize, {10, 20});
  ASSERT_TRUE(record.Init() && record.WriteCoord({11, 22}) &&
              record.WriteInterleavedCoord({9, 24}) && record.WriteXOrdinate(17) &&
              record.WriteYOrdinate(28) && record.WriteMatrix(matrix));
  EXPECT_EQ(BytesOf(record.GetBuffer()),
            Hex("01000000 02000000 FF00FF00 FF00FF04 07000000 08000000"
                "01000000 02000000 03000000 04000000 05000000 06000000"));

  record.StartReading();
  Coord plain, interleaved, ordinates;
  FixedMatrix read;
  ASSERT_TRUE(record.ReadCoord(plain) && record.ReadInterleavedCoord(interleaved) &&
              record.ReadXOrdinate(ordinates.x) && record.ReadYOrdinate(ordinates.y) &&
              record.ReadMatrix(read));
  EXPECT_THAT((std::array{plain, interleaved, ordinates}),
              testing::ElementsAre(Coord{11, 22}, Coord{9, 24}, Coord{17, 28}));
  EXPECT_EQ(read.GetComponents(), matrix.GetComponents());
}

TEST(Record, ReadsTextsOnlyWhenTheirTerminatorFits) {
  // The buffers below hold three characters. The first text fills them exactly with its NUL, "abc"
  // would need a fourth, and the last has no NUL at all.
  const struct {
    Bytes data;
    bool fits;
  } cases[] = {{LeName(u"a\u20AC"), true}, {LeName(u"abc"), false}, {LeUnits(u"a"), false}};
  for (const auto& c : cases) {
    char ansi[3] = {};
    char16_t wide[3] = {}, name[3] = {};
    Filled forName(c.data);
    EXPECT_EQ(Filled(c.data).ReadUnicode(ansi), c.fits);
    EXPECT_EQ(Filled(c.data).ReadUnicode(wide), c.fits);
    EXPECT_EQ(ReadRecordUtf16String(forName, name), c.fits);
    EXPECT_TRUE(!c.fits || (ansi == "a\x80"sv && wide == u"a\u20AC"sv && name == u"a\u20AC"sv));
  }

  Bstr bstr;
  EXPECT_TRUE(Filled(LeName(u"ab")).ReadUnicode(bstr));
  EXPECT_TRUE(BstrView(bstr.get()) == u"ab");
  String_256 string;
  // Unlike Append, which cuts a long text, this read fails and leaves the string empty.
  EXPECT_FALSE(Filled(LeName(std::u16string(600, u'x'))).ReadUnicode(string));
  EXPECT_EQ(string.View(), "");
}

}  // namespace
}  // namespace stratify
