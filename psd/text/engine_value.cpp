#include "psd/text/engine_value.h"

#include <cstring>
#include <utility>

#include "common/byte_order.h"
#include "psd/text/engine_container.h"

namespace stratify {
namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

}  // namespace

ObjType Obj::Type() const { return container_ ? container_->type : ObjType::Null; }

Obj Obj::Copy() const {
  if (!container_) return {};
  Obj copy;
  copy.container_ = std::make_shared<ObjContainer>(*container_);
  for (auto& [key, member] : copy.container_->members) member = member.Copy();
  for (Obj& element : copy.container_->elements) element = element.Copy();
  return copy;
}

size_t Obj::Count() const {
  return container_ ? container_->members.size() + container_->elements.size() : 0;
}

bool Obj::GetBool() const { return container_ && container_->flag; }

double Obj::GetNumber() const { return container_ ? container_->number : 0.0; }

std::u16string Obj::GetText() const {
  if (StringData().empty()) return {};
  std::u16string text = container_->string.c_str() + 1;
  SwapUtf16Chars(text);
  return text;
}

std::span<char16_t> Obj::StringData() const {
  if (!container_) return {};
  return container_->string;
}

Obj Obj::GetMember(std::string_view key) const {
  if (Type() != ObjType::Dict) return {};
  const auto member = container_->members.find(key);
  return member == container_->members.end() ? Obj() : member->second;
}

Obj Obj::Find(std::initializer_list<std::string_view> path) const {
  Obj value = *this;
  for (const std::string_view key : path) value = value.GetMember(key);
  return value;
}

std::span<const Obj> Obj::GetArray() const {
  if (!container_) return {};
  return container_->elements;
}

Obj Obj::GetElement(size_t index) const {
  const std::span<const Obj> elements = GetArray();
  return index < elements.size() ? elements[index] : Obj();
}

Obj Obj::AppendNumber(double number, bool isInteger) {
  return Append(MakeNumber(number, isInteger));
}

Obj Obj::AppendDict() { return Append(NewDict()); }

Obj Obj::AppendRawString(std::string_view literal) { return Append(MakeRawString(literal)); }

Obj Obj::SetNumberMember(std::string_view key, double number, bool isInteger) {
  return Put(key, MakeNumber(number, isInteger));
}

Obj Obj::SetBoolMember(std::string_view key, bool flag) {
  Obj value;
  value.SetBool(flag);
  return Put(key, value);
}

Obj Obj::NewDictMember(std::string_view key) { return Put(key, NewDict()); }

Obj Obj::NewArrayMember(std::string_view key) { return Put(key, Make(ObjType::Array)); }

Obj Obj::SetRawStringMember(std::string_view key, std::string_view literal) {
  return Put(key, MakeRawString(literal));
}

Obj Obj::SetStringMember(std::string_view key, std::u16string_view text) {
  Obj value;
  value.SetText(text);
  return Put(key, value);
}

bool Obj::SetMember(std::string_view key, const Obj& value) {
  if (Type() != ObjType::Dict || value.IsNull()) return false;
  container_->members.insert_or_assign(std::string(key), value);
  return true;
}

void Obj::SetInteger(int32_t number) {
  SetReal(number);
  container_->isInteger = true;
}

void Obj::SetReal(double number) {
  CreateContainer(ObjType::Number).number = number;
  container_->isInteger = false;
}

void Obj::SetBool(bool flag) { CreateContainer(ObjType::Bool).flag = flag; }

void Obj::SetText(std::u16string_view text) {
  CreateContainer(ObjType::String).string.assign(1, SwapBytes16(kByteOrderMark));
  AppendText(text);
}

void Obj::AppendText(std::u16string_view text) {
  std::u16string& string = CreateContainer(ObjType::String).string;
  string += text;
  SwapUtf16Chars(std::span(string).last(text.size()));
}

Obj Obj::Make(ObjType type) {
  Obj value;
  value.CreateContainer(type);
  return value;
}

Obj Obj::MakeNumber(double number, bool isInteger) {
  Obj value;
  value.SetReal(number);
  value.container_->isInteger = isInteger;
  return value;
}

Obj Obj::MakeRawString(std::string_view literal) {
  Obj value;
  std::u16string& string = value.CreateContainer(ObjType::String).string;
  string.resize(literal.size() / sizeof(char16_t));
  if (!string.empty()) std::memcpy(string.data(), literal.data(), std::span(string).size_bytes());
  return value;
}

ObjContainer& Obj::CreateContainer(ObjType type) {
  if (!container_) {
    container_ = std::make_shared<ObjContainer>();
    container_->type = type;
  }
  return *container_;
}

Obj Obj::Append(const Obj& value) {
  if (Type() != ObjType::Array || value.IsNull()) return {};
  return container_->elements.emplace_back(value);
}

Obj Obj::Put(std::string_view key, const Obj& value) {
  return SetMember(key, value) ? value : Obj();
}

}  // namespace stratify
