#pragma once

// The values of EngineData, the dictionary text in which a text layer is described.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace stratify {

class vcFile;
struct ObjContainer;
class Value;
class AdobeDictProcessor;
class ObjElements;

enum class ObjType : int32_t { Null = 0, Bool = 1, Number = 2, String = 4, Dict = 5, Array = 6 };

// For the `isInteger` arguments below, which decide how a number is written.
inline constexpr bool kInteger = true;
inline constexpr bool kReal = false;

// Owns one count of a dictionary, an array or a string.
class ContainerRef {
 public:
  ContainerRef() = default;
  explicit ContainerRef(ObjContainer* container);
  ContainerRef(const ContainerRef& other) : ContainerRef(other.container_) {}
  ContainerRef(ContainerRef&& other) noexcept : container_(std::exchange(other.container_, {})) {}
  ContainerRef& operator=(ContainerRef other) noexcept {
    std::swap(container_, other.container_);
    return *this;
  }
  ~ContainerRef();

  ObjContainer* get() const { return container_; }
  ObjContainer* operator->() const { return container_; }
  explicit operator bool() const { return container_ != nullptr; }

 private:
  ObjContainer* container_ = nullptr;
};

// A handle to a value. Copies share the value, so a change made through one is seen through all.
// Dictionaries, arrays and strings are values of their own; a number or a flag lives inside the
// dictionary or array that holds it, and a handle to it keeps that one alive. Asking for what is
// not there is safe: it answers the null handle, zero, false or nothing. Writing, copying and
// destroying a tree recurse, so it must be shallow and free of cycles.
class Obj {
 public:
  Obj() = default;
  static Obj NewDict() { return Make(ObjType::Dict); }

  ObjType Type() const;
  bool IsNull() const { return !holder_; }

  // Makes this the null handle.
  void Release() { *this = Obj(); }

  // A value of its own, equal to this one: the members and elements are copied too.
  Obj Copy() const;

  // A dictionary or array of its own, equal to this one, whose numbers and flags are its own and
  // whose dictionaries, arrays and strings are shared with this one. Null for anything else.
  Obj ShallowCopy() const;

  // Shallow copies of `originals` into as many `copies`, made in one block of memory that goes
  // with the last of them. That costs less than a block each, where they come and go together.
  // The copies may take the places of originals.
  static void ShallowCopies(std::span<const Obj> originals, std::span<Obj> copies);

  // The elements of an array or the members of a dictionary.
  size_t Count() const;
  bool GetBool() const;
  double GetNumber() const;

  // A string without its byte-order mark, up to the first zero unit.
  std::u16string GetText() const;

  // All the units of a string as they lie in the file: big-endian, behind a byte-order mark.
  std::span<char16_t> StringData() const;

  Obj GetMember(std::string_view key) const;

  // Where a member lies among the members of a dictionary; none when it is not there. Copies of the
  // dictionary keep their members' places, also as they gain members, so that a member found once
  // by its key can be found in every copy by its place.
  std::optional<size_t> MemberIndex(std::string_view key) const;
  Obj GetMemberAt(size_t index) const;

  // The member of the member ... with these keys.
  Obj Find(std::initializer_list<std::string_view> path) const;

  // The elements of an array; empty for anything else.
  ObjElements GetArray() const;
  Obj GetElement(size_t index) const;

  // These add a value to an array, and answer it. On anything else they do nothing.
  Obj AppendNumber(double number, bool isInteger);
  Obj AppendDict();
  // `literal` is what stands between the parentheses, unescaped. An odd last byte is dropped.
  Obj AppendRawString(std::string_view literal);

  // Shares `value` with the array, as its last element, or copies it when it is a number or a
  // flag. Null when this is none or `value` is null.
  Obj Append(const Obj& value);

  // These add or replace a member of a dictionary, and answer it. On anything else they do nothing.
  Obj SetNumberMember(std::string_view key, double number, bool isInteger);
  Obj SetBoolMember(std::string_view key, bool flag);
  Obj NewDictMember(std::string_view key);
  Obj NewArrayMember(std::string_view key);
  Obj SetRawStringMember(std::string_view key, std::string_view literal);
  Obj SetStringMember(std::string_view key, std::u16string_view text);

  // Shares `value` with the dictionary, or copies it when it is a number or a flag. False when this
  // is none or `value` is null.
  bool SetMember(std::string_view key, const Obj& value);
  // The same for the member at `index`, which must be there.
  bool SetMemberAt(size_t index, const Obj& value);
  // Replace the member at `index`, which must be there, with a number or a flag.
  bool SetNumberMemberAt(size_t index, double number, bool isInteger);
  bool SetBoolMemberAt(size_t index, bool flag);

  // These change a value in place and keep its type; on a value that has no number, flag or text
  // they do nothing. The null handle becomes a value of its own.
  void SetInteger(int32_t number);
  void SetReal(double number);
  void SetBool(bool flag);
  void SetText(std::u16string_view text);
  void AppendText(std::u16string_view text);

  // Writes the value as EngineData text, indented for `depth`. The file's exceptions pass through.
  void Write(vcFile& file, size_t depth) const;

 private:
  friend class AdobeDictProcessor;
  friend class ObjElements;

  static constexpr uint32_t kWhole = UINT32_MAX;

  Obj(ContainerRef holder, uint32_t slot) : holder_(std::move(holder)), slot_(slot) {}

  // The handle to what `holder` keeps at `slot`.
  static Obj At(const ContainerRef& holder, size_t slot);
  static Obj Make(ObjType type);
  static Obj MakeRawString(std::string_view literal);

  // The dictionary, array or string that this is; null for a number or flag.
  ObjContainer* Target() const;
  // Where the number or flag lies that this is; null for anything else.
  Value* Scalar() const;
  // A detached number or flag for the null handle, which then is one.
  Value& OwnScalar(ObjType type);
  // What a setter changes: Scalar, or for the null handle a new value of `type`.
  Value* ScalarToSet(ObjType type);

  Obj AppendValue(Value value);
  Obj PutValue(std::string_view key, Value value);
  bool PutValueAt(size_t index, Value value);
  Value ToValue() const;

  ContainerRef holder_;     // The value itself, or what keeps it at `slot_`.
  uint32_t slot_ = kWhole;  // kWhole when `holder_` is the value.
};

// The elements of an array, looked at in place: valid as long as the array does not grow.
class ObjElements {
 public:
  class iterator {
   public:
    iterator(const Obj* array, size_t index) : array_(array), index_(index) {}
    Obj operator*() const { return array_->GetElement(index_); }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const iterator&) const = default;

   private:
    const Obj* array_;
    size_t index_;
  };

  ObjElements(Obj array, size_t size) : array_(std::move(array)), size_(size) {}
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Obj operator[](size_t index) const { return array_.GetElement(index); }
  iterator begin() const { return {&array_, 0}; }
  iterator end() const { return {&array_, size_}; }

 private:
  Obj array_;
  size_t size_;
};

// A number as EngineData has it: an integer, or a real of one to five decimals, without the 0
// before the point of a fraction (".5", "-.25", but "0.0").
std::string FormatEngineNumber(double number, bool isInteger);

}  // namespace stratify
