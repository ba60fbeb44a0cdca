/*
 * Keeps one record's data in a buffer and turns typed fields into bytes and back. Init provides
 * the buffer, the writers note each field's type and pass its bytes to Append, and the readers
 * draw on ReadBuffer. Writing and reading share position_, so StartReading must come between them.
 * A write that does not fit marks the record as failed, so a caller may test once after many
 * writes.
 */
#include "native/record.h"

#include <algorithm>
#include <array>
#include <string>

#include "native/ansi_char.h"
#include "native/string_256.h"
#include "native/wzfile.h"

namespace stratify {
namespace {

constexpr uint32_t kGrowthStep = 256;
constexpr char16_t kTerminator = 0;

// The bytes of x and y by turns, the highest first.
using InterleavedCoord = std::array<uint8_t, sizeof(Coord)>;

// Adds in 64 bits and keeps the low 32, so that an overflow wraps instead of being undefined:
// INT32_MAX plus 1 gives INT32_MIN. An offset that was subtracted in writing is therefore undone
// exactly by adding it in reading.
int32_t Plus(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} + b); }
int32_t Negated(int32_t a) { return static_cast<int32_t>(-int64_t{a}); }

// Without a NUL, find answers npos and the whole text is kept.
template <typename Text>
Text UpToNul(Text text) {
  return text.substr(0, text.find(typename Text::value_type{}));
}

}  // namespace

// The first call allocates: the declared size for a fixed record, otherwise one growth step. Later
// calls keep the buffer and position, clear the contents only on request and start a new type
// list.
bool CTarnFileRecord::Init(bool zeroFill) {
  if (!initialised_) {
    const uint32_t capacity = IsFixed() ? declaredSize_ : kGrowthStep;
    if (capacity > kMaxRecordSize) {
      SetError(NativeNoMemory, 0);
      return false;
    }
    // An empty fixed record goes without a buffer, since ResizeBlock answers false for 0.
    if (capacity > 0 && !ResizeBlock(buffer_, capacity)) return false;
    capacity_ = capacity;
  }
  // A fixed-size record is written whole, filled or not, so a new buffer is always cleared.
  if (zeroFill || !initialised_) std::fill_n(buffer_.get(), capacity_, 0);
  initialised_ = true;
  typeList_.emplace();
  return true;
}

// Takes ownership of `data`, which must hold at least declaredSize_ bytes; its length cannot be
// checked here.
void CTarnFileRecord::InitWithData(Block data) {
  buffer_ = std::move(data);
  capacity_ = declaredSize_;
  position_ = 0;
  initialised_ = true;
  typeList_.emplace();
}

bool CTarnFileRecord::Reinit(uint32_t tag, uint32_t size) {
  tag_ = tag;
  declaredSize_ = size;
  recordNumber_ = 0;
  buffer_.reset();
  capacity_ = position_ = 0;
  // Init allocates for the new size only while initialised_ is false.
  initialised_ = overflowed_ = writeFailed_ = false;
  typeList_.reset();
  return Init();
}

std::unique_ptr<CTarnFileRecord> CTarnFileRecord::GetCopy() const {
  auto copy = TryMake<CTarnFileRecord>(tag_, GetSize());
  if (!copy || !copy->Init()) return nullptr;
  std::ranges::copy(GetBuffer(), copy->buffer_.get());
  copy->recordNumber_ = std::max(recordNumber_, 0);
  // A copy of a record that is not intact must not pass for a good one.
  copy->writeFailed_ = !IsIntact();
  return copy;
}

void CTarnFileRecord::StartReading() {
  // Cuts a growable record to what was written, so that reading stops there and not in the zeroed
  // rest: after 300 bytes in a buffer of 512, the capacity becomes 300.
  if (!IsFixed()) declaredSize_ = capacity_ = position_;
  position_ = 0;
}

void CTarnFileRecord::PushType(FieldType type, size_t times) {
  // Once a fixed record has overflowed, Append drops further fields, so their types are not noted
  // either.
  if (typeList_ && !overflowed_) typeList_->Push(type, times);
}

bool CTarnFileRecord::GrowToHold(uint64_t size) {
  // Rounds up to whole steps, so 257 bytes take 512. The 64-bit size keeps the sum from wrapping
  // before it is compared with kMaxRecordSize.
  const uint64_t capacity = (size + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
  if (!initialised_ || capacity > kMaxRecordSize || !ResizeBlock(buffer_, capacity)) return false;
  // Only the part behind `size` is cleared, as Append fills the bytes before it.
  std::fill(buffer_.get() + size, buffer_.get() + capacity, 0);
  capacity_ = capacity;
  return true;
}

// Data that does not fit is written as far as it goes: with 2 bytes left in a fixed record, 4
// bytes store 2 and answer false. A fixed record then refuses all further data, whereas a growable
// one that could not grow still accepts later writes.
bool CTarnFileRecord::Append(const void* data, size_t size) {
  if (overflowed_) return false;
  const bool fits =
      size <= capacity_ - position_ || (!IsFixed() && GrowToHold(uint64_t{position_} + size));
  const size_t count = fits ? size : capacity_ - position_;
  std::copy_n(static_cast<const uint8_t*>(data), count, buffer_.get() + position_);
  position_ += count;
  if (!fits) {
    writeFailed_ = true;
    overflowed_ = IsFixed();
  }
  return fits;
}

bool CTarnFileRecord::AppendUnits(std::u16string_view units) {
  return Append(units.data(), units.size() * sizeof(char16_t));
}

bool CTarnFileRecord::WriteBuffer(std::span<const uint8_t> bytes) {
  if (typeList_ && !overflowed_) typeList_->PushBuffer(bytes.size());
  return Append(bytes.data(), bytes.size());
}

bool CTarnFileRecord::WriteTenBytes(std::span<const uint8_t, 10> bytes) {
  PushType(FieldType::Byte, bytes.size());
  return Append(bytes.data(), bytes.size());
}

bool CTarnFileRecord::WriteWChars(std::u16string_view units) {
  PushType(FieldType::WChar, units.size());
  return AppendUnits(units);
}

bool CTarnFileRecord::WriteASCII(std::string_view text) {
  PushType(FieldType::Ascii);
  text = UpToNul(text);
  // The empty literal supplies the terminating NUL, so "ab" takes 3 bytes.
  return Append(text.data(), text.size()) && Append("", 1);
}

// Converts one character at a time and so needs no temporary string; a double-byte character
// becomes one unit. A failure on the way leaves the units already written, without a terminator.
bool CTarnFileRecord::WriteUnicode(std::string_view ansiText) {
  PushType(FieldType::Unicode);
  for (ansiText = UpToNul(ansiText); !ansiText.empty();) {
    const char16_t unit = AnsiToUnicodeChar(TakeAnsiChar(ansiText));
    if (!AppendUnits({&unit, 1})) return false;
  }
  return AppendUnits({&kTerminator, 1});
}

bool CTarnFileRecord::WriteUnicode(std::u16string_view text) {
  PushType(FieldType::Unicode);
  return AppendUnits(UpToNul(text)) && AppendUnits({&kTerminator, 1});
}

bool CTarnFileRecord::WriteUnicode(const Bstr& text) {
  if (!text) {
    // Marks the record although nothing reached Append, so that the missing field shows later.
    writeFailed_ = true;
    return false;
  }
  PushType(FieldType::Unicode);
  return AppendUnits(BstrView(text.get())) && AppendUnits({&kTerminator, 1});
}

// Stores the point relative to the origin: (100, 50) with the origin at (30, 20) becomes (70, 30).
bool CTarnFileRecord::WriteCoord(const Coord& point) {
  return WriteCoord(point, Negated(Origin().x), Negated(Origin().y));
}

bool CTarnFileRecord::WriteCoord(const Coord& point, int32_t dx, int32_t dy) {
  return WriteField(FieldType::Coord, Coord{Plus(point.x, dx), Plus(point.y, dy)});
}

bool CTarnFileRecord::WriteInterleavedCoord(const Coord& point) {
  return WriteInterleavedCoord(point, Negated(Origin().x), Negated(Origin().y));
}

bool CTarnFileRecord::WriteInterleavedCoord(const Coord& point, int32_t dx, int32_t dy) {
  // Unsigned, so that the shifts bring down plain bytes without a sign. An x of 0x01020304 and a y
  // of 0x0A0B0C0D are stored as 01 0A 02 0B 03 0C 04 0D.
  uint32_t x = Plus(point.x, dx);
  uint32_t y = Plus(point.y, dy);
  InterleavedCoord bytes;
  for (size_t i = 0; i < bytes.size(); i += 2, x <<= 8, y <<= 8) {
    bytes[i] = x >> 24;
    bytes[i + 1] = y >> 24;
  }
  return WriteField(FieldType::InterleavedCoord, bytes);
}

bool CTarnFileRecord::WriteXOrdinate(int32_t x) { return WriteInt32(Plus(x, Negated(Origin().x))); }

bool CTarnFileRecord::WriteYOrdinate(int32_t y) { return WriteInt32(Plus(y, Negated(Origin().y))); }

bool CTarnFileRecord::WriteMatrix(const FixedMatrix& matrix) {
  return WriteMatrix(matrix, Negated(Origin().x), Negated(Origin().y));
}

// Only the last two components are moved by the offset. The order must stay that of ReadMatrix.
bool CTarnFileRecord::WriteMatrix(const FixedMatrix& matrix, int32_t dx, int32_t dy) {
  const auto [a, b, c, d, e, f] = matrix.GetComponents();
  return WriteFixed16(a) && WriteFixed16(b) && WriteFixed16(c) && WriteFixed16(d) &&
         WriteInt32(Plus(e, dx)) && WriteInt32(Plus(f, dy));
}

// A short read copies what is left, moves to the end and answers false.
bool CTarnFileRecord::ReadBuffer(std::span<uint8_t> bytes) {
  const size_t count = std::min<size_t>(bytes.size(), capacity_ - position_);
  std::copy_n(buffer_.get() + position_, count, bytes.data());
  position_ += count;
  return count == bytes.size();
}

bool CTarnFileRecord::ReadBool(bool& value) {
  uint8_t byte = 0;
  if (!ReadByte(byte)) return false;
  value = byte != 0;
  return true;
}

bool CTarnFileRecord::ReadUnicode(std::span<char> ansiText) {
  for (char16_t unit = 0; ReadWChar(unit);) {
    const auto [lead, trail] = SplitDbcsChar(UnicodeToAnsiChar(unit));
    const size_t size = lead ? 2 : 1;
    if (size > ansiText.size()) break;
    ansiText[0] = static_cast<char>(lead);
    // For a single-byte character `lead` is 0 and both stores go to the same place, so the trail
    // byte must come second.
    ansiText[size - 1] = static_cast<char>(trail);
    // Tested after the stores, so that the terminator is in the text too and needs room of its
    // own.
    if (unit == kTerminator) return true;
    ansiText = ansiText.subspan(size);
  }
  return false;
}

bool CTarnFileRecord::ReadUnicode(String_256& ansiText) {
  if (ReadUnicode(ansiText.GetBuffer())) return true;
  ansiText.CopyFrom({});  // It may have lost its terminator.
  return false;
}

bool CTarnFileRecord::ReadUnicode(Bstr& text) {
  std::u16string units;
  for (char16_t unit = 0; ReadWChar(unit);) {
    // `text` is replaced only once the terminator has been found; a record that ends earlier
    // leaves it alone.
    if (unit == kTerminator) return TryAllocating([&] { text = MakeBstr(units); });
    if (!TryAllocating([&] { units += unit; })) break;
  }
  return false;
}

bool CTarnFileRecord::ReadOrdinate(int32_t& value, int32_t offset) {
  if (!ReadInt32(value)) return false;
  value = Plus(value, offset);
  return true;
}

bool CTarnFileRecord::ReadCoord(Coord& point, int32_t dx, int32_t dy) {
  // When only y fails, x has already been changed.
  return ReadOrdinate(point.x, dx) && ReadOrdinate(point.y, dy);
}

bool CTarnFileRecord::ReadInterleavedCoord(Coord& point) {
  return ReadInterleavedCoord(point, Origin().x, Origin().y);
}

bool CTarnFileRecord::ReadInterleavedCoord(Coord& point, int32_t dx, int32_t dy) {
  InterleavedCoord bytes{};
  if (!ReadBuffer(bytes)) return false;
  uint32_t x = 0;
  uint32_t y = 0;
  // Rebuilds both values from the highest byte down, undoing WriteInterleavedCoord; `point` is set
  // only after all the bytes have been read.
  for (size_t i = 0; i < bytes.size(); i += 2) {
    x = x << 8 | bytes[i];
    y = y << 8 | bytes[i + 1];
  }
  point = {Plus(x, dx), Plus(y, dy)};
  return true;
}

bool CTarnFileRecord::ReadMatrix(FixedMatrix& matrix, int32_t dx, int32_t dy) {
  // Read into locals, so a failure leaves `matrix` as it was.
  Fixed16 a, b, c, d;
  Coord offset;
  if (!ReadFixed16(a) || !ReadFixed16(b) || !ReadFixed16(c) || !ReadFixed16(d) ||
      !ReadCoord(offset, dx, dy)) {
    return false;
  }
  matrix = FixedMatrix(a, b, c, d, offset.x, offset.y);
  return true;
}

// Answers true only if the terminator was read and stored. If `name` fills up or the record ends
// first, the units read so far stay in `name` unterminated.
bool ReadRecordUtf16String(CTarnFileRecord& record, std::span<char16_t> name) {
  for (char16_t& stored : name) {
    char16_t unit = 0;
    if (!record.ReadWChar(unit)) break;
    stored = unit;
    if (unit == kTerminator) return true;
  }
  return false;
}

bool BastionFileRecord::ReadTail(std::span<uint8_t> bytes) {
  // A request for more than is left is refused whole and uses up nothing. An empty request
  // succeeds even without a tail.
  if (bytes.size() > tailLeft_ || !tailFile_) return bytes.empty();
  // Counted before the read, so a read that fails uses up its share as well.
  tailLeft_ -= static_cast<uint32_t>(bytes.size());
  return tailFile_->ReadBytes(bytes);
}

}  // namespace stratify
