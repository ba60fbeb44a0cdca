#pragma once

// How a tree of values lies in memory. Only the value model, the reader and the writer look here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

// A dictionary, an array or a string, with the count of the handles and values that hold it.
struct ObjContainer {
  explicit ObjContainer(ObjType type) : type(type) {}
  ObjContainer(const ObjContainer&) = delete;
  ObjContainer& operator=(const ObjContainer&) = delete;
  virtual ~ObjContainer() = default;

  int32_t count = 0;
  const ObjType type;
};

// A value as a dictionary or an array holds it: a number or a flag in place, anything else as a
// counted container.
class Value {
 public:
  Value() = default;
  static Value Number(double number, bool isInteger);
  static Value Flag(bool flag);
  static Value Of(ObjContainer* container);  // Adds a count.

  Value(const Value& other);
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

// The keys of a dictionary in byte order, each with the slot of its value. Dictionaries with the
// same keys may share one table; it is copied before it changes.
struct DictKey {
  std::string key;
  uint32_t slot;
};
using DictKeys = std::vector<DictKey>;

struct DictContainer : ObjContainer {
  DictContainer() : ObjContainer(ObjType::Dict) {}

  // The slot of the key's value, or none.
  std::optional<uint32_t> Find(std::string_view key) const;
  // Replaces what the key held, or adds it. Answers its slot.
  uint32_t Put(std::string_view key, Value value);

  std::shared_ptr<const DictKeys> keys;  // Null while there are none.
  std::vector<Value> values;             // By slot, in the order the keys came.
};

struct ArrayContainer : ObjContainer {
  ArrayContainer() : ObjContainer(ObjType::Array) {}
  std::vector<Value> elements;
};

struct StringContainer : ObjContainer {
  StringContainer() : ObjContainer(ObjType::String) {}
  std::u16string string;  // Big-endian, behind a byte-order mark.
};

}  // namespace stratify
