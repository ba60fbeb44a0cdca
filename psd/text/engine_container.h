#pragma once

// How a tree of values lies in memory. Only the value model, the reader and the writer look here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

// A dictionary, an array or a string, with the count of the handles and values that hold it. Each
// kind is made by its `New` and ends in DestroyContainer, as a dictionary or an array may keep its
// values in its own block.
struct ObjContainer {
  explicit ObjContainer(ObjType type) : type(type) {}
  ObjContainer(const ObjContainer&) = delete;
  ObjContainer& operator=(const ObjContainer&) = delete;

  int32_t count = 0;
  const ObjType type;
};

// Destroys a container whose count has come to zero.
void DestroyContainer(ObjContainer* container) noexcept;

// A value as a dictionary or an array holds it: a number or a flag in place, anything else as a
// counted container.
class Value {
 public:
  Value() = default;
  static Value Number(double number, bool isInteger);
  static Value Flag(bool flag);
  static Value Of(ObjContainer* container);  // Adds a count.

  Value(const Value& other) noexcept;
  Value(Value&& other) noexcept;
  Value& operator=(Value other) noexcept;
  ~Value();

  ObjType Type() const { return static_cast<ObjType>(type_); }
  ObjContainer* Container() const { return HoldsContainer() ? Get<ObjContainer*>() : nullptr; }
  double Number() const { return HoldsContainer() ? 0.0 : Get<double>(); }
  bool IsInteger() const { return isInteger_; }
  bool FlagValue() const { return flag_; }

  void SetNumber(double number, bool isInteger);
  void SetFlag(bool flag) { flag_ = flag; }

 private:
  bool HoldsContainer() const;
  void Swap(Value& other) noexcept;

  template <typename T>
  T Get() const {
    T content;
    std::memcpy(&content, content_, sizeof content);
    return content;
  }
  template <typename T>
  void Put(T content) {
    std::memcpy(content_, &content, sizeof content);
  }

  // A double or a container's address, kept as bytes so that it asks for the alignment of neither:
  // a value takes 12 bytes on any host.
  alignas(uint32_t) std::byte content_[sizeof(double)] = {};
  int8_t type_ = 0;
  bool isInteger_ = false;
  bool flag_ = false;
};
static_assert(sizeof(Value) == 12, "The reader charges 12 bytes a value.");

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
  // A dictionary with room for `capacity` values in its own block.
  static DictContainer* New(size_t capacity = 0);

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
  // An array with room for `capacity` elements in its own block.
  static ArrayContainer* New(size_t capacity = 0);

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

}  // namespace stratify
