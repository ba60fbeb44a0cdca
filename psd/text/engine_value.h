#pragma once

// The values of EngineData, the dictionary text in which a text layer is described.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace stratify {

class vcFile;
struct ObjContainer;

enum class ObjType : int32_t { Null = 0, Bool = 1, Number = 2, String = 4, Dict = 5, Array = 6 };

// For the `isInteger` arguments below, which decide how a number is written.
inline constexpr bool kInteger = true;
inline constexpr bool kReal = false;

// A handle to a value. Copies share the value, so a change made through one is seen through all.
// Asking for what is not there is safe: it answers the null handle, zero, false or nothing.
// Writing, copying and destroying a tree recurse, so it must be shallow and free of cycles.
class Obj {
 public:
  static Obj NewDict() { return Make(ObjType::Dict); }

  ObjType Type() const;
  bool IsNull() const { return !container_; }

  // Makes this the null handle.
  void Release() { container_.reset(); }

  // A value of its own, equal to this one: the members and elements are copied too.
  Obj Copy() const;

  // The elements of an array or the members of a dictionary.
  size_t Count() const;
  bool GetBool() const;
  double GetNumber() const;

  // A string without its byte-order mark, up to the first zero unit.
  std::u16string GetText() const;

  // All the units of a string as they lie in the file: big-endian, behind a byte-order mark.
  std::span<char16_t> StringData() const;

  Obj GetMember(std::string_view key) const;

  // The member of the member ... with these keys.
  Obj Find(std::initializer_list<std::string_view> path) const;

  // Valid as long as the array lives and does not grow.
  std::span<const Obj> GetArray() const;
  Obj GetElement(size_t index) const;

  // These add a value to an array, and answer it. On anything else they do nothing.
  Obj AppendNumber(double number, bool isInteger);
  Obj AppendDict();
  // `literal` is what stands between the parentheses, unescaped. An odd last byte is dropped.
  Obj AppendRawString(std::string_view literal);

  // Shares `value` with the array, as its last element. Null when this is none or `value` is null.
  Obj Append(const Obj& value);

  // These add or replace a member of a dictionary, and answer it. On anything else they do nothing.
  Obj SetNumberMember(std::string_view key, double number, bool isInteger);
  Obj SetBoolMember(std::string_view key, bool flag);
  Obj NewDictMember(std::string_view key);
  Obj NewArrayMember(std::string_view key);
  Obj SetRawStringMember(std::string_view key, std::string_view literal);
  Obj SetStringMember(std::string_view key, std::u16string_view text);

  // Shares `value` with the dictionary. False when this is none or `value` is null.
  bool SetMember(std::string_view key, const Obj& value);

  // These change a value in place and keep its type. The null handle becomes a value of its own.
  void SetInteger(int32_t number);
  void SetReal(double number);
  void SetBool(bool flag);
  void SetText(std::u16string_view text);
  void AppendText(std::u16string_view text);

  // Writes the value as EngineData text, indented for `depth`. The file's exceptions pass through.
  void Write(vcFile& file, size_t depth) const;

 private:
  static Obj Make(ObjType type);
  static Obj MakeNumber(double number, bool isInteger);
  static Obj MakeRawString(std::string_view literal);

  // The container; the null handle is first given one of `type`.
  ObjContainer& CreateContainer(ObjType type);

  Obj Put(std::string_view key, const Obj& value);

  std::shared_ptr<ObjContainer> container_;
};

// A number as EngineData has it, followed by a blank: an integer, or a real of one to four
// decimals.
std::string FormatEngineNumber(double number, bool isInteger);

}  // namespace stratify
