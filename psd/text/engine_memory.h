#pragma once

// How a tree of values lies in memory. Only the value model, the reader and the writer look here.
//
// The values of a dictionary or an array lie in one of three ways:
//  - right behind their container, in its own block, while they fit the room it was made with;
//  - in a block of their own once they grow beyond that room, which then stays unused;
//  - right behind a shallow copy made with others in one block (SharedRoom), in room for as many
//    as its original had, and as above once they grow. The block starts with a header that counts
//    the copies alive, and the room as one more, so that the last of them to go frees it. Each
//    copy lies a whole number of kPlaceUnit behind that start, and its `place` says how many.
// A string lies in a block of its own.
//
// A value takes 8 bytes on every host, as the reader charges each value 8 bytes of a 32-bit host's
// heap: the bound it keeps a tree within, AdobeDictProcessor::kMaxTreeCost, holds only while a
// value takes no more.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

// A dictionary, an array or a string, with the count of the handles and values that hold it. Each
// kind is made by its `New` or `MakeAt` and ends in DestroyContainer, as a dictionary or an array
// may keep its values in its own block, and several may share one (SharedRoom).
struct ObjContainer {
  // Containers that share a block lie at multiples of this behind its start.
  static constexpr size_t kPlaceUnit = 8;

  explicit ObjContainer(ObjType type) : type(type) {}
  ObjContainer(const ObjContainer&) = delete;
  ObjContainer& operator=(const ObjContainer&) = delete;

  int32_t count = 0;
  const ObjType type : 8;
  // How many units behind the start of a shared block this lies; 0 in a block of its own.
  uint32_t place : 24 = 0;
};

// Destroys a container whose count has come to zero.
void DestroyContainer(ObjContainer* container) noexcept;

// A value as a dictionary or an array holds it, in 8 bytes: a number or a flag in place, anything
// else as a counted container. A real keeps its own bits. Any other value is boxed, a negative
// quiet NaN with the box bit set as well:
//
//    63  62 ... 52  51     50   49 .. 47   46 ........... 0
//   +---+---------+------+----+----------+----------------+
//   | 1 | all 1s  | 1    | 1  | tag      | payload        |
//   +---+---------+------+----+----------+----------------+
//   sign exponent  quiet  box  its type   an integer, a flag or a container's address
//
// A real NaN that would look boxed is kept as the plain negative quiet NaN. An integer, which is
// written without decimals, is kept as one when it is a whole number that the payload holds with
// its sign in its top bit, and not minus zero; any other number is kept as a real.
class Value {
 public:
  Value() noexcept { SetBits(Boxed(ObjType::Null, 0)); }
  static Value Number(double number, bool isInteger);
  static Value Flag(bool flag);
  static Value Of(ObjContainer* container);  // Adds a count.

  Value(const Value& other) noexcept;
  Value(Value&& other) noexcept;
  Value& operator=(Value other) noexcept;
  ~Value();

  ObjType Type() const { return IsBoxed() ? Tag() : ObjType::Number; }
  ObjContainer* Container() const {
    if (!HoldsContainer()) return nullptr;
    return reinterpret_cast<ObjContainer*>(static_cast<uintptr_t>(Bits() & kPayloadMask));
  }
  double Number() const {
    if (!IsBoxed()) return std::bit_cast<double>(Bits());
    if (Tag() != ObjType::Number) return 0.0;
    // The payload's top bit is the sign.
    constexpr int kUnused = 64 - kPayloadBits;
    return static_cast<double>(static_cast<int64_t>(Bits() << kUnused) >> kUnused);
  }
  bool IsInteger() const { return IsBoxed() && Tag() == ObjType::Number; }
  bool FlagValue() const { return Bits() == Boxed(ObjType::Bool, 1); }

  // These keep the value's type: on another they do nothing.
  void SetNumber(double number, bool isInteger);
  void SetFlag(bool flag);

  static constexpr int kPayloadBits = 47;
  // Every container lies below this address, as a value keeps it in its payload.
  static constexpr uint64_t kAddressEnd = uint64_t{1} << kPayloadBits;
  // The integers kept as such lie between this and its negative.
  static constexpr int64_t kMaxInteger = (int64_t{1} << (kPayloadBits - 1)) - 1;

 private:
  static constexpr uint64_t kPayloadMask = kAddressEnd - 1;
  static constexpr int kTagShift = kPayloadBits;
  static constexpr uint32_t kTagMask = 7;
  // Of a tag: the value holds a container.
  static constexpr uint32_t kContainerTag = 4;
  static constexpr int kBoxBit = kTagShift + std::bit_width(kTagMask);
  // The bits above the tag, all set in a boxed value, and the same without the box bit.
  static constexpr uint64_t kBoxMask = ~uint64_t{0} << kBoxBit;
  static constexpr uint64_t kNegativeNaN = kBoxMask << 1;

  // The top bit of a double's fraction, and the bits of the plain negative quiet NaN: the sign,
  // the exponent and that bit.
  static constexpr int kQuietBit = 51;
  static constexpr uint64_t kPlainNegativeNaN = ~uint64_t{0} << kQuietBit;
  // An x86-64 host gives a program addresses below 2^47, and a 32-bit host below 2^32.
  static constexpr int kHostAddressBits = 47;

  // The bits lie as drawn above at this width of the payload alone: a narrower one would miss
  // addresses of a 64-bit host, and a wider one would reach the quiet bit.
  static_assert(kPayloadBits >= kHostAddressBits,
                "The payload holds every address of an x86-64 host, and so of a 32-bit one.");
  static_assert(kBoxBit < kQuietBit, "The tag and the box bit lie below the quiet bit.");
  static_assert(kNegativeNaN == kPlainNegativeNaN,
                "A NaN that would look boxed is kept as the plain negative quiet NaN.");

  // Every type fits the tag, and the containers alone have its container bit.
  static_assert([] {
    for (const auto& [type, isContainer] : {std::pair{ObjType::Null, false},
                                            {ObjType::Bool, false},
                                            {ObjType::Number, false},
                                            {ObjType::String, true},
                                            {ObjType::Dict, true},
                                            {ObjType::Array, true}}) {
      const auto tag = static_cast<uint32_t>(type);
      if (tag > kTagMask || ((tag & kContainerTag) != 0) != isContainer) return false;
    }
    return true;
  }());

  static constexpr uint64_t Boxed(ObjType tag, uint64_t payload) {
    return kBoxMask | uint64_t{static_cast<uint32_t>(tag)} << kTagShift | payload;
  }
  static uint64_t NumberBits(double number, bool isInteger);

  bool IsBoxed() const { return (Bits() & kBoxMask) == kBoxMask; }
  // The type of a boxed value.
  ObjType Tag() const { return static_cast<ObjType>(Bits() >> kTagShift & kTagMask); }
  bool HoldsContainer() const { return IsBoxed() && (Bits() >> kTagShift & kContainerTag) != 0; }

  uint64_t Bits() const {
    uint64_t bits;
    std::memcpy(&bits, bits_, sizeof bits);
    return bits;
  }
  void SetBits(uint64_t bits) { std::memcpy(bits_, &bits, sizeof bits); }

  // Kept as bytes so that a value asks for no more than a word's alignment on any host.
  alignas(uint32_t) std::byte bits_[sizeof(uint64_t)];
};
static_assert(sizeof(Value) == 8, "The reader charges 8 bytes a value.");

// The values of a dictionary or an array. They lie in the block of their container while they fit
// in the room it was made with, and move to a block of their own when they grow beyond it.
class ValueSlots {
 public:
  // At most kMaxCapacity values.
  static constexpr size_t kMaxCapacity = INT32_MAX;

  ValueSlots(Value* room, size_t capacity)
      : data_(room), capacity_(static_cast<uint32_t>(capacity)) {}
  ValueSlots(const ValueSlots&) = delete;
  ValueSlots& operator=(const ValueSlots&) = delete;
  ~ValueSlots();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Value* begin() { return data_; }
  Value* end() { return data_ + size_; }
  const Value* begin() const { return data_; }
  const Value* end() const { return data_ + size_; }
  Value& operator[](size_t index) { return data_[index]; }
  const Value& operator[](size_t index) const { return data_[index]; }

  // These throw std::bad_alloc, and then leave the values as they were.
  void push_back(Value value);
  void Append(std::span<const Value> values);  // Copies of them.
  void reserve(size_t capacity);
  void shrink_to_fit();

 private:
  void MoveTo(size_t capacity);

  Value* data_;
  uint32_t size_ = 0;
  uint32_t capacity_ : 31;
  uint32_t ownBlock_ : 1 = 0;  // Whether `data_` is a block of its own.
};

// The keys of a dictionary in byte order, each with the slot of its value. Dictionaries with the
// same keys may share one table; it is copied before it changes.
struct DictKey {
  std::string key;
  uint32_t slot;
};
using DictKeys = std::vector<DictKey>;

struct DictContainer : ObjContainer {
  // A dictionary with room for `capacity` values in its own block, or at `at`, which must have
  // room for it and them.
  static DictContainer* New(size_t capacity = 0);
  static DictContainer* MakeAt(void* at, size_t capacity);

  // The slot of the key's value, or none.
  std::optional<uint32_t> Find(std::string_view key) const;
  // Replaces what the key held, or adds it. Answers its slot.
  uint32_t Put(std::string_view key, Value value);

  std::shared_ptr<const DictKeys> keys;  // Null while there are none.
  ValueSlots values;                     // By slot.

 private:
  explicit DictContainer(size_t capacity);
};

struct ArrayContainer : ObjContainer {
  // An array with room for `capacity` elements in its own block, or at `at` as above.
  static ArrayContainer* New(size_t capacity = 0);
  static ArrayContainer* MakeAt(void* at, size_t capacity);

  ValueSlots elements;

 private:
  explicit ArrayContainer(size_t capacity);
};

struct StringContainer : ObjContainer {
  static StringContainer* New();

  std::u16string string;  // Big-endian, behind a byte-order mark.

 private:
  StringContainer() : ObjContainer(ObjType::String) {}
};

// The container as one of its kind; null when it is none or of another kind.
inline DictContainer* AsDict(ObjContainer* container) {
  return container && container->type == ObjType::Dict ? static_cast<DictContainer*>(container)
                                                       : nullptr;
}

inline ArrayContainer* AsArray(ObjContainer* container) {
  return container && container->type == ObjType::Array ? static_cast<ArrayContainer*>(container)
                                                        : nullptr;
}

inline StringContainer* AsString(ObjContainer* container) {
  return container && container->type == ObjType::String ? static_cast<StringContainer*>(container)
                                                         : nullptr;
}

// The values of a dictionary or an array; null for anything else.
inline ValueSlots* SlotsOf(ObjContainer* container) {
  if (DictContainer* dict = AsDict(container)) return &dict->values;
  if (ArrayContainer* array = AsArray(container)) return &array->elements;
  return nullptr;
}

// A container of its own equal to `original`, whose containers are copies too. Throws
// std::bad_alloc.
ContainerRef DeepCopyOf(const ObjContainer& original);

// What the shallow copy of a dictionary or an array takes: a container of the same kind whose
// values are those of the original, so that their containers are shared. 0 for anything else.
uint64_t ShallowCopySize(const ObjContainer* original);

// The shallow copy of a dictionary or an array in a block of its own; null for anything else.
// Throws std::bad_alloc.
ContainerRef ShallowCopyOf(const ObjContainer* original);

// One block in which shallow copies are made together. It goes with the last of them, or with
// this when that lives longer.
class SharedRoom {
 public:
  // Room for copies that take `size` bytes, the sum of their ShallowCopySize. Throws
  // std::bad_alloc.
  explicit SharedRoom(uint64_t size);
  SharedRoom(const SharedRoom&) = delete;
  SharedRoom& operator=(const SharedRoom&) = delete;
  ~SharedRoom();

  // The shallow copy of a dictionary or an array, in the room that is left; null for anything
  // else. Throws std::length_error when the room left is too small.
  ContainerRef Add(const ObjContainer* original);

 private:
  std::byte* block_;
  uint64_t at_;  // Where the next copy goes.
  uint64_t end_;
};

}  // namespace stratify
