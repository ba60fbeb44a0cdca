/*
 * Resolves handles to the values they stand for, and reads or changes those in place. A handle is
 * either a whole container or a slot inside one. Target and Scalar tell the two apart, so that a
 * null handle or a wrong type falls through to an empty answer. Additions to arrays and
 * dictionaries go through AppendValue and PutValue, and At turns the slot they filled into the
 * handle that is returned. Strings stay big-endian in memory, so text is swapped on its way in and
 * out.
 */
#include "psd/text/engine_value.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "common/byte_order.h"
#include "psd/text/engine_memory.h"

namespace stratify {

ObjType Obj::Type() const {
  if (const ObjContainer* target = Target()) return target->type;
  const Value* scalar = Scalar();
  return scalar ? scalar->Type() : ObjType::Null;
}

Obj Obj::Copy() const {
  if (const Value* scalar = Scalar()) {
    Obj copy;
    // Overwrites the placeholder that OwnScalar made, so the copy also takes over whether a number
    // is an integer or a real.
    copy.OwnScalar(scalar->Type()) = *scalar;
    return copy;
  }
  if (!holder_) return {};
  return {DeepCopyOf(*holder_.get()), kWhole};
}

Obj Obj::ShallowCopy() const { return {ShallowCopyOf(Target()), kWhole}; }

void Obj::ShallowCopies(std::span<const Obj> originals, std::span<Obj> copies) {
  // Both spans shrink to the shorter one: with three originals and two copies, the third original
  // is ignored.
  originals = originals.first(std::min(originals.size(), copies.size()));
  copies = copies.first(originals.size());
  // A copy takes the place of what its handle held, which may be an original still to be copied.
  const std::less<const Obj*> before;
  // The spans may belong to unrelated arrays, whose pointers the plain `<` does not order
  // reliably; std::less does.
  if (!originals.empty() && before(originals.data(), copies.data() + copies.size()) &&
      before(copies.data(), originals.data() + originals.size())) {
    // These handles share the originals' values and keep them alive while the copies' places are
    // released. The vector cannot overlap `copies`, so the call below does not come here again.
    const std::vector<Obj> apart(originals.begin(), originals.end());
    return ShallowCopies(apart, copies);
  }
  // The room is given its full size when it is made, so the sizes are summed in a pass of their
  // own.
  uint64_t size = 0;
  for (const Obj& original : originals) size += ShallowCopySize(original.Target());
  // Done before the early return, so that the copies are null even when nothing is to be copied.
  for (Obj& copy : copies) copy.Release();
  if (size == 0) return;
  SharedRoom room(size);
  for (size_t i = 0; i < originals.size(); ++i) {
    copies[i] = Obj(room.Add(originals[i].Target()), kWhole);
  }
}

size_t Obj::Count() const {
  const ValueSlots* slots = SlotsOf(Target());
  return slots ? slots->size() : 0;
}

bool Obj::GetBool() const {
  const Value* scalar = Scalar();
  return scalar && scalar->FlagValue();
}

double Obj::GetNumber() const {
  const Value* scalar = Scalar();
  return scalar ? scalar->Number() : 0.0;
}

std::u16string Obj::GetText() const {
  // Also ensures that there is a first unit to skip below. The text is cut at a zero unit before
  // it is swapped, which is sound because zero reads the same in either byte order.
  if (StringData().empty()) return {};
  std::u16string text = AsString(Target())->string.c_str() + 1;
  SwapUtf16Chars(text);
  return text;
}

std::span<char16_t> Obj::StringData() const {
  StringContainer* string = AsString(Target());
  if (!string) return {};
  return string->string;
}

Obj Obj::GetMember(std::string_view key) const {
  const DictContainer* dict = AsDict(Target());
  if (!dict) return {};
  const auto slot = dict->Find(key);
  return slot ? At(ContainerRef(Target()), *slot) : Obj();
}

std::optional<size_t> Obj::MemberIndex(std::string_view key) const {
  const DictContainer* dict = AsDict(Target());
  if (!dict) return std::nullopt;
  return dict->Find(key);
}

Obj Obj::GetMemberAt(size_t index) const {
  const DictContainer* dict = AsDict(Target());
  if (!dict || index >= dict->values.size()) return {};
  return At(ContainerRef(Target()), index);
}

Obj Obj::Find(std::initializer_list<std::string_view> path) const {
  Obj value = *this;
  // A missing key makes `value` null, and the remaining steps then keep it null. An empty path
  // answers this handle itself.
  for (const std::string_view key : path) value = value.GetMember(key);
  return value;
}

ObjElements Obj::GetArray() const {
  const ArrayContainer* array = AsArray(Target());
  // The result holds a handle of its own, which keeps the array alive, but its size is the one at
  // this moment.
  return {*this, array ? array->elements.size() : 0};
}

Obj Obj::GetElement(size_t index) const {
  const ArrayContainer* array = AsArray(Target());
  if (!array || index >= array->elements.size()) return {};
  return At(ContainerRef(Target()), index);
}

Obj Obj::AppendNumber(double number, bool isInteger) {
  return AppendValue(Value::Number(number, isInteger));
}

Obj Obj::AppendDict() {
  // Tested here, although AppendValue tests it again, so that no dictionary is made in vain.
  if (!AsArray(Target())) return {};
  return AppendValue(Value::Of(DictContainer::New()));
}

Obj Obj::AppendRawString(std::string_view literal) {
  if (!AsArray(Target())) return {};
  return Append(MakeRawString(literal));
}

Obj Obj::Append(const Obj& value) {
  if (value.IsNull()) return {};
  return AppendValue(value.ToValue());
}

Obj Obj::SetNumberMember(std::string_view key, double number, bool isInteger) {
  return PutValue(key, Value::Number(number, isInteger));
}

Obj Obj::SetBoolMember(std::string_view key, bool flag) { return PutValue(key, Value::Flag(flag)); }

Obj Obj::NewDictMember(std::string_view key) {
  if (!AsDict(Target())) return {};
  return PutValue(key, Value::Of(DictContainer::New()));
}

Obj Obj::NewArrayMember(std::string_view key) {
  if (!AsDict(Target())) return {};
  return PutValue(key, Value::Of(ArrayContainer::New()));
}

Obj Obj::SetRawStringMember(std::string_view key, std::string_view literal) {
  if (!AsDict(Target())) return {};
  return SetMember(key, MakeRawString(literal)) ? GetMember(key) : Obj();
}

Obj Obj::SetStringMember(std::string_view key, std::u16string_view text) {
  if (!AsDict(Target())) return {};
  Obj value;
  value.SetText(text);
  // The dictionary shares the string just built, so the handle answered and the member are one
  // value.
  return SetMember(key, value) ? GetMember(key) : Obj();
}

bool Obj::SetMember(std::string_view key, const Obj& value) {
  if (!AsDict(Target()) || value.IsNull()) return false;
  PutValue(key, value.ToValue());
  return true;
}

bool Obj::SetMemberAt(size_t index, const Obj& value) {
  if (value.IsNull()) return false;
  return PutValueAt(index, value.ToValue());
}

bool Obj::SetNumberMemberAt(size_t index, double number, bool isInteger) {
  return PutValueAt(index, Value::Number(number, isInteger));
}

bool Obj::SetBoolMemberAt(size_t index, bool flag) { return PutValueAt(index, Value::Flag(flag)); }

void Obj::SetInteger(int32_t number) {
  if (Value* scalar = ScalarToSet(ObjType::Number)) scalar->SetNumber(number, kInteger);
}

void Obj::SetReal(double number) {
  if (Value* scalar = ScalarToSet(ObjType::Number)) scalar->SetNumber(number, kReal);
}

void Obj::SetBool(bool flag) {
  if (Value* scalar = ScalarToSet(ObjType::Bool)) scalar->SetFlag(flag);
}

void Obj::SetText(std::u16string_view text) {
  constexpr char16_t kByteOrderMark = 0xFEFF;
  if (!holder_) *this = Make(ObjType::String);
  StringContainer* string = AsString(Target());
  if (!string) return;
  // Leaves only the mark, dropping the old text; the container stays the same, so other handles to
  // it see the new text.
  string->string.assign(1, SwapBytes16(kByteOrderMark));
  AppendText(text);
}

void Obj::AppendText(std::u16string_view text) {
  if (!holder_) *this = Make(ObjType::String);
  StringContainer* string = AsString(Target());
  if (!string) return;
  string->string += text;
  // Only the units just added are swapped, since those before them are big-endian already. Adding
  // "AB" behind the mark makes three units, of which the last two change, 0x0041 to 0x4100.
  SwapUtf16Chars(std::span(string->string).last(text.size()));
}

// `slot` must lie within the holder. A container gets a handle of its own, which outlasts its
// removal from the slot. A number or flag is known only by its place, so its handle shows whatever
// number or flag is put there later.
Obj Obj::At(const ContainerRef& holder, size_t slot) {
  const Value& value = (*SlotsOf(holder.get()))[slot];
  if (ObjContainer* container = value.Container()) return {ContainerRef(container), kWhole};
  return {holder, static_cast<uint32_t>(slot)};
}

Obj Obj::Make(ObjType type) {
  switch (type) {
    case ObjType::Dict:
      return {ContainerRef(DictContainer::New()), kWhole};
    case ObjType::Array:
      return {ContainerRef(ArrayContainer::New()), kWhole};
    case ObjType::String:
      return {ContainerRef(StringContainer::New()), kWhole};
    default:
      return {};
  }
}

Obj Obj::MakeRawString(std::string_view literal) {
  Obj string = Make(ObjType::String);
  std::u16string& units = AsString(string.Target())->string;
  // The division drops an odd last byte: five bytes give two units. The bytes are copied
  // unswapped, as a literal is big-endian already, and no mark is added.
  units.resize(literal.size() / sizeof(char16_t));
  if (!units.empty()) std::memcpy(units.data(), literal.data(), std::span(units).size_bytes());
  return string;
}

ObjContainer* Obj::Target() const {
  if (slot_ == kWhole) return holder_.get();
  const Value* scalar = Scalar();
  return scalar ? scalar->Container() : nullptr;
}

// Looks the slot up anew at each call, because the holder's storage may move as it grows. When a
// container has since been put in the slot, the answer is null.
Value* Obj::Scalar() const {
  ValueSlots* slots = slot_ == kWhole ? nullptr : SlotsOf(holder_.get());
  if (!slots || slot_ >= slots->size()) return nullptr;
  Value* value = &(*slots)[slot_];
  return value->Container() ? nullptr : value;
}

// `type` matters only for the null handle. One that holds a container gets null from Scalar, which
// makes the setters do nothing.
Value* Obj::ScalarToSet(ObjType type) { return holder_ ? Scalar() : &OwnScalar(type); }

// A number cannot stand alone, so it is boxed in an array of one element, with this handle at slot
// 0. The reference returned stays valid because this handle now owns the box. Copies taken of the
// handle while it was null remain null.
Value& Obj::OwnScalar(ObjType type) {
  ContainerRef box(ArrayContainer::New(1));
  auto& elements = static_cast<ArrayContainer&>(*box.get()).elements;
  elements.push_back(type == ObjType::Bool ? Value::Flag(false) : Value::Number(0.0, kReal));
  *this = {box, 0};
  return elements[0];
}

Obj Obj::AppendValue(Value value) {
  ArrayContainer* array = AsArray(Target());
  if (!array) return {};
  array->elements.push_back(std::move(value));
  return At(ContainerRef(array), array->elements.size() - 1);
}

Obj Obj::PutValue(std::string_view key, Value value) {
  DictContainer* dict = AsDict(Target());
  if (!dict) return {};
  return At(ContainerRef(dict), dict->Put(key, std::move(value)));
}

bool Obj::PutValueAt(size_t index, Value value) {
  DictContainer* dict = AsDict(Target());
  if (!dict || index >= dict->values.size()) return false;
  // Only the value changes; the key table, which other dictionaries may share, is left alone.
  dict->values[index] = std::move(value);
  return true;
}

// A number or flag is copied out, while a container is shared, so a later change to it shows in
// both places.
Value Obj::ToValue() const {
  if (const Value* scalar = Scalar()) return *scalar;
  if (ObjContainer* container = Target()) return Value::Of(container);
  return {};
}

}  // namespace stratify
