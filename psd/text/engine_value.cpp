#include "psd/text/engine_value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "common/byte_order.h"
#include "psd/text/engine_container.h"

namespace stratify {
namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

void AddCount(ObjContainer* container) {
  if (container) ++container->count;
}

void DropCount(ObjContainer* container) {
  if (container && --container->count == 0) DestroyContainer(container);
}

ValueSlots* SlotsOf(ObjContainer* container) {
  if (!container) return nullptr;
  if (container->type == ObjType::Dict) return &static_cast<DictContainer*>(container)->values;
  if (container->type == ObjType::Array) return &static_cast<ArrayContainer*>(container)->elements;
  return nullptr;
}

DictContainer* AsDict(ObjContainer* container) {
  return container && container->type == ObjType::Dict ? static_cast<DictContainer*>(container)
                                                       : nullptr;
}

ArrayContainer* AsArray(ObjContainer* container) {
  return container && container->type == ObjType::Array ? static_cast<ArrayContainer*>(container)
                                                        : nullptr;
}

StringContainer* AsString(ObjContainer* container) {
  return container && container->type == ObjType::String ? static_cast<StringContainer*>(container)
                                                         : nullptr;
}

// In byte order, as strings compare. Most keys differ in their first byte, which is looked at
// before the rest.
bool KeyBefore(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a.front() != b.front()) {
    return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front());
  }
  return a < b;
}

// Where `key` stands in the table, or would stand.
auto KeyPosition(const DictKeys& keys, std::string_view key) {
  return std::ranges::lower_bound(keys, key, KeyBefore, &DictKey::key);
}

// What a container of type T with room for `capacity` values takes, in whole units of a place.
template <typename T>
uint64_t SizeWithRoom(size_t capacity) {
  if (capacity > ValueSlots::kMaxCapacity) throw std::bad_alloc();
  const uint64_t size = sizeof(T) + uint64_t{capacity} * sizeof(Value);
  constexpr uint64_t kUnit = ObjContainer::kPlaceUnit;
  return (size + kUnit - 1) / kUnit * kUnit;
}

// A block for containers, wherever a value can keep their addresses.
void* NewBlock(uint64_t size) {
  if (size > PTRDIFF_MAX) throw std::bad_alloc();
  void* block = ::operator new(static_cast<size_t>(size));
  if (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) + size > Value::kAddressEnd) {
    ::operator delete(block);
    throw std::bad_alloc();
  }
  return block;
}

// What the shallow copy of a dictionary or an array takes, with room for all its values; 0 for
// anything else.
uint64_t ShallowCopySize(ObjContainer* original) {
  if (const auto* dict = AsDict(original)) return SizeWithRoom<DictContainer>(dict->values.size());
  if (const auto* array = AsArray(original)) {
    return SizeWithRoom<ArrayContainer>(array->elements.size());
  }
  return 0;
}

// Makes that copy at `at`, which has the room for it. Nothing there throws.
ObjContainer* MakeShallowCopyAt(void* at, ObjContainer* original) {
  if (const auto* dict = AsDict(original)) {
    auto* copy = DictContainer::MakeAt(at, dict->values.size());
    copy->keys = dict->keys;
    copy->values.Append(dict->values);
    return copy;
  }
  const auto* array = AsArray(original);
  auto* copy = ArrayContainer::MakeAt(at, array->elements.size());
  copy->elements.Append(array->elements);
  return copy;
}

// The start of a block that several containers share, with the count of those not yet destroyed.
struct SharedBlock {
  int32_t live = 0;
};
constexpr size_t kFirstPlace = 1;
static_assert(sizeof(SharedBlock) <= ObjContainer::kPlaceUnit &&
              alignof(DictContainer) <= ObjContainer::kPlaceUnit &&
              alignof(ArrayContainer) <= ObjContainer::kPlaceUnit);

template <typename T>
Value* RoomBehind(T* container, size_t capacity) {
  if (capacity == 0) return nullptr;
  return reinterpret_cast<Value*>(reinterpret_cast<std::byte*>(container) + sizeof(T));
}

Value DeepCopy(const Value& value);

ContainerRef DeepCopy(const ObjContainer& container) {
  if (const auto* dict = AsDict(const_cast<ObjContainer*>(&container))) {
    ContainerRef copy(DictContainer::New(dict->values.size()));
    auto& target = static_cast<DictContainer&>(*copy.get());
    target.keys = dict->keys;
    for (const Value& value : dict->values) target.values.push_back(DeepCopy(value));
    return copy;
  }
  if (const auto* array = AsArray(const_cast<ObjContainer*>(&container))) {
    ContainerRef copy(ArrayContainer::New(array->elements.size()));
    auto& target = static_cast<ArrayContainer&>(*copy.get());
    for (const Value& value : array->elements) target.elements.push_back(DeepCopy(value));
    return copy;
  }
  ContainerRef copy(StringContainer::New());
  static_cast<StringContainer&>(*copy.get()).string =
      static_cast<const StringContainer&>(container).string;
  return copy;
}

Value DeepCopy(const Value& value) {
  if (!value.Container()) return value;
  return Value::Of(DeepCopy(*value.Container()).get());
}

}  // namespace

ContainerRef::ContainerRef(ObjContainer* container) : container_(container) {
  AddCount(container_);
}

ContainerRef::~ContainerRef() { DropCount(container_); }

uint64_t Value::NumberBits(double number, bool isInteger) {
  constexpr double kWholeEnd = 0x1p46;
  if (isInteger && number == std::trunc(number) && std::fabs(number) < kWholeEnd &&
      !(number == 0.0 && std::signbit(number))) {
    return Boxed(ObjType::Number,
                 static_cast<uint64_t>(static_cast<int64_t>(number)) & kPayloadMask);
  }
  constexpr uint64_t kNegativeNaN = 0xFFF8ull << 48;
  const auto bits = std::bit_cast<uint64_t>(number);
  return (bits & kBoxMask) == kBoxMask ? kNegativeNaN : bits;
}

Value Value::Number(double number, bool isInteger) {
  Value value;
  value.SetBits(NumberBits(number, isInteger));
  return value;
}

Value Value::Flag(bool flag) {
  Value value;
  value.SetBits(Boxed(ObjType::Bool, flag));
  return value;
}

Value Value::Of(ObjContainer* container) {
  Value value;
  value.SetBits(Boxed(container->type, reinterpret_cast<uintptr_t>(container)));
  AddCount(container);
  return value;
}

Value::Value(const Value& other) noexcept {
  SetBits(other.Bits());
  if (HoldsContainer()) AddCount(Container());
}

Value::Value(Value&& other) noexcept {
  SetBits(other.Bits());
  other.SetBits(Boxed(ObjType::Null, 0));
}

Value& Value::operator=(Value other) noexcept {
  const uint64_t bits = Bits();
  SetBits(other.Bits());
  other.SetBits(bits);
  return *this;
}

Value::~Value() {
  if (HoldsContainer()) DropCount(Container());
}

void Value::SetNumber(double number, bool isInteger) {
  if (Type() == ObjType::Number) SetBits(NumberBits(number, isInteger));
}

void Value::SetFlag(bool flag) {
  if (Type() == ObjType::Bool) SetBits(Boxed(ObjType::Bool, flag));
}

void DestroyContainer(ObjContainer* container) noexcept {
  const size_t place = container->place;
  switch (container->type) {
    case ObjType::Dict:
      std::destroy_at(static_cast<DictContainer*>(container));
      break;
    case ObjType::Array:
      std::destroy_at(static_cast<ArrayContainer*>(container));
      break;
    default:
      std::destroy_at(static_cast<StringContainer*>(container));
      break;
  }
  if (place == 0) return ::operator delete(container);
  auto* block = reinterpret_cast<SharedBlock*>(reinterpret_cast<std::byte*>(container) -
                                               place * ObjContainer::kPlaceUnit);
  if (--block->live == 0) ::operator delete(block);
}

ValueSlots::~ValueSlots() {
  std::destroy(begin(), end());
  if (ownBlock_) ::operator delete(data_);
}

void ValueSlots::push_back(Value value) {
  if (size_ == capacity_) {
    if (size_ == kMaxCapacity) throw std::bad_alloc();
    MoveTo(std::min(std::max<size_t>(4, size_t{capacity_} * 2), kMaxCapacity));
  }
  std::construct_at(data_ + size_, std::move(value));
  ++size_;
}

void ValueSlots::Append(std::span<const Value> values) {
  reserve(size_t{size_} + values.size());
  std::uninitialized_copy(values.begin(), values.end(), end());
  size_ += static_cast<uint32_t>(values.size());
}

void ValueSlots::reserve(size_t capacity) {
  if (capacity > capacity_) MoveTo(capacity);
}

void ValueSlots::shrink_to_fit() {
  if (ownBlock_ && size_ < capacity_) MoveTo(size_);
}

void ValueSlots::MoveTo(size_t capacity) {
  Value* block = nullptr;
  if (capacity > 0) {
    const uint64_t size = uint64_t{capacity} * sizeof(Value);
    if (capacity > kMaxCapacity || size > PTRDIFF_MAX) throw std::bad_alloc();
    block = static_cast<Value*>(::operator new(static_cast<size_t>(size)));
  }
  std::uninitialized_move(begin(), end(), block);
  std::destroy(begin(), end());
  if (ownBlock_) ::operator delete(data_);
  data_ = block;
  capacity_ = static_cast<uint32_t>(capacity);
  ownBlock_ = block != nullptr;
}

DictContainer::DictContainer(size_t capacity)
    : ObjContainer(ObjType::Dict), values(RoomBehind(this, capacity), capacity) {}

DictContainer* DictContainer::New(size_t capacity) {
  return MakeAt(NewBlock(SizeWithRoom<DictContainer>(capacity)), capacity);
}

DictContainer* DictContainer::MakeAt(void* at, size_t capacity) {
  return new (at) DictContainer(capacity);
}

ArrayContainer::ArrayContainer(size_t capacity)
    : ObjContainer(ObjType::Array), elements(RoomBehind(this, capacity), capacity) {}

ArrayContainer* ArrayContainer::New(size_t capacity) {
  return MakeAt(NewBlock(SizeWithRoom<ArrayContainer>(capacity)), capacity);
}

ArrayContainer* ArrayContainer::MakeAt(void* at, size_t capacity) {
  return new (at) ArrayContainer(capacity);
}

StringContainer* StringContainer::New() {
  return new (NewBlock(sizeof(StringContainer))) StringContainer;
}

std::optional<uint32_t> DictContainer::Find(std::string_view key) const {
  if (!keys) return std::nullopt;
  const auto entry = KeyPosition(*keys, key);
  if (entry == keys->end() || entry->key != key) return std::nullopt;
  return entry->slot;
}

uint32_t DictContainer::Put(std::string_view key, Value value) {
  if (const auto slot = Find(key)) {
    values[*slot] = std::move(value);
    return *slot;
  }
  // A table of its own is changed in place; a shared one is copied first.
  std::shared_ptr<DictKeys> changed;
  if (!keys) {
    changed = std::make_shared<DictKeys>();
  } else if (keys.use_count() == 1) {
    changed = std::const_pointer_cast<DictKeys>(keys);
  } else {
    changed = std::make_shared<DictKeys>(*keys);
  }
  const auto slot = static_cast<uint32_t>(values.size());
  const auto at = KeyPosition(*changed, key);
  // The value first: should the key not fit, its slot is then only unused.
  values.push_back(std::move(value));
  changed->insert(at, DictKey{std::string(key), slot});
  keys = std::move(changed);
  return slot;
}

ObjType Obj::Type() const {
  if (const ObjContainer* target = Target()) return target->type;
  const Value* scalar = Scalar();
  return scalar ? scalar->Type() : ObjType::Null;
}

Obj Obj::Copy() const {
  if (const Value* scalar = Scalar()) {
    Obj copy;
    copy.OwnScalar(scalar->Type()) = *scalar;
    return copy;
  }
  if (!holder_) return {};
  return {DeepCopy(*holder_.get()), kWhole};
}

Obj Obj::ShallowCopy() const {
  const uint64_t size = ShallowCopySize(Target());
  if (size == 0) return {};
  return {ContainerRef(MakeShallowCopyAt(NewBlock(size), Target())), kWhole};
}

void Obj::ShallowCopies(std::span<const Obj> originals, std::span<Obj> copies) {
  originals = originals.first(std::min(originals.size(), copies.size()));
  constexpr uint64_t kStart = kFirstPlace * ObjContainer::kPlaceUnit;
  uint64_t end = kStart;
  for (const Obj& original : originals) end += ShallowCopySize(original.Target());
  for (Obj& copy : copies.first(originals.size())) copy.Release();
  if (end == kStart) return;
  // A place must fit its field.
  if (end / ObjContainer::kPlaceUnit >= uint64_t{1} << 24) throw std::bad_alloc();

  auto* const block = static_cast<std::byte*>(NewBlock(end));
  auto* const shared = new (block) SharedBlock;
  uint64_t at = kStart;
  for (size_t i = 0; i < originals.size(); ++i) {
    const uint64_t size = ShallowCopySize(originals[i].Target());
    if (size == 0) continue;
    ObjContainer* copy = MakeShallowCopyAt(block + at, originals[i].Target());
    copy->place = static_cast<uint32_t>(at / ObjContainer::kPlaceUnit);
    ++shared->live;
    copies[i] = Obj(ContainerRef(copy), kWhole);
    at += size;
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
  for (const std::string_view key : path) value = value.GetMember(key);
  return value;
}

ObjElements Obj::GetArray() const {
  const ArrayContainer* array = AsArray(Target());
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
  if (!holder_) *this = Make(ObjType::String);
  StringContainer* string = AsString(Target());
  if (!string) return;
  string->string.assign(1, SwapBytes16(kByteOrderMark));
  AppendText(text);
}

void Obj::AppendText(std::u16string_view text) {
  if (!holder_) *this = Make(ObjType::String);
  StringContainer* string = AsString(Target());
  if (!string) return;
  string->string += text;
  SwapUtf16Chars(std::span(string->string).last(text.size()));
}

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
  units.resize(literal.size() / sizeof(char16_t));
  if (!units.empty()) std::memcpy(units.data(), literal.data(), std::span(units).size_bytes());
  return string;
}

ObjContainer* Obj::Target() const {
  if (slot_ == kWhole) return holder_.get();
  const Value* scalar = Scalar();
  return scalar ? scalar->Container() : nullptr;
}

Value* Obj::Scalar() const {
  ValueSlots* slots = slot_ == kWhole ? nullptr : SlotsOf(holder_.get());
  if (!slots || slot_ >= slots->size()) return nullptr;
  Value* value = &(*slots)[slot_];
  return value->Container() ? nullptr : value;
}

Value* Obj::ScalarToSet(ObjType type) { return holder_ ? Scalar() : &OwnScalar(type); }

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
  dict->values[index] = std::move(value);
  return true;
}

Value Obj::ToValue() const {
  if (const Value* scalar = Scalar()) return *scalar;
  if (ObjContainer* container = Target()) return Value::Of(container);
  return {};
}

}  // namespace stratify
