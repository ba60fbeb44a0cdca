#include "psd/text/engine_memory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace stratify {
namespace {

void AddCount(ObjContainer* container) {
  if (container) ++container->count;
}

void DropCount(ObjContainer* container) {
  if (container && --container->count == 0) DestroyContainer(container);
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

template <typename T>
Value* RoomBehind(T* container, size_t capacity) {
  if (capacity == 0) return nullptr;
  return reinterpret_cast<Value*>(reinterpret_cast<std::byte*>(container) + sizeof(T));
}

// Makes the shallow copy of a dictionary or an array at `at`, which has the room for it. Nothing
// there throws.
ObjContainer* MakeShallowCopyAt(void* at, const ObjContainer& original) {
  if (original.type == ObjType::Dict) {
    const auto& dict = static_cast<const DictContainer&>(original);
    auto* copy = DictContainer::MakeAt(at, dict.values.size());
    copy->keys = dict.keys;
    copy->values.Append(dict.values);
    return copy;
  }
  const auto& array = static_cast<const ArrayContainer&>(original);
  auto* copy = ArrayContainer::MakeAt(at, array.elements.size());
  copy->elements.Append(array.elements);
  return copy;
}

// A container lies at the start of its block, or at its place in a shared one, and is destroyed
// from there: its ObjContainer part must lie at its start. The containers are not of standard
// layout, where an offset is only conditionally supported; the compilers that build this support
// it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ObjContainer, count) == 0 && offsetof(DictContainer, count) == 0 &&
              offsetof(ArrayContainer, count) == 0 && offsetof(StringContainer, count) == 0);
#pragma GCC diagnostic pop

// The start of a block that several containers share, with the count of those not yet destroyed.
struct SharedBlock {
  int32_t live = 0;
};
constexpr size_t kFirstPlace = 1;
static_assert(sizeof(SharedBlock) <= ObjContainer::kPlaceUnit &&
              alignof(DictContainer) <= ObjContainer::kPlaceUnit &&
              alignof(ArrayContainer) <= ObjContainer::kPlaceUnit);

Value DeepCopyOf(const Value& value) {
  if (!value.Container()) return value;
  return Value::Of(DeepCopyOf(*value.Container()).get());
}

}  // namespace

ContainerRef::ContainerRef(ObjContainer* container) : container_(container) {
  AddCount(container_);
}

ContainerRef::~ContainerRef() { DropCount(container_); }

uint64_t Value::NumberBits(double number, bool isInteger) {
  constexpr auto kMax = static_cast<double>(kMaxInteger);
  if (isInteger && number == std::trunc(number) && std::fabs(number) <= kMax &&
      !(number == 0.0 && std::signbit(number))) {
    return Boxed(ObjType::Number,
                 static_cast<uint64_t>(static_cast<int64_t>(number)) & kPayloadMask);
  }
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

ContainerRef DeepCopyOf(const ObjContainer& original) {
  // A dictionary or an array is copied shallowly, with its keys and room for its values, and then
  // each container that it shares is replaced by a copy of its own.
  if (ContainerRef copy = ShallowCopyOf(&original)) {
    for (Value& value : *SlotsOf(copy.get())) value = DeepCopyOf(value);
    return copy;
  }
  ContainerRef copy(StringContainer::New());
  static_cast<StringContainer&>(*copy.get()).string =
      static_cast<const StringContainer&>(original).string;
  return copy;
}

uint64_t ShallowCopySize(const ObjContainer* original) {
  if (!original) return 0;
  if (original->type == ObjType::Dict) {
    return SizeWithRoom<DictContainer>(static_cast<const DictContainer*>(original)->values.size());
  }
  if (original->type == ObjType::Array) {
    return SizeWithRoom<ArrayContainer>(
        static_cast<const ArrayContainer*>(original)->elements.size());
  }
  return 0;
}

ContainerRef ShallowCopyOf(const ObjContainer* original) {
  const uint64_t size = ShallowCopySize(original);
  if (size == 0) return {};
  return ContainerRef(MakeShallowCopyAt(NewBlock(size), *original));
}

SharedRoom::SharedRoom(uint64_t size)
    : at_(kFirstPlace * ObjContainer::kPlaceUnit), end_(at_ + size) {
  // A place must fit its field.
  if (end_ / ObjContainer::kPlaceUnit >= uint64_t{1} << 24) throw std::bad_alloc();
  block_ = static_cast<std::byte*>(NewBlock(end_));
  // The room counts as one of those that share the block, so that it outlives the copies made.
  new (block_) SharedBlock{1};
}

SharedRoom::~SharedRoom() {
  auto* shared = reinterpret_cast<SharedBlock*>(block_);
  if (--shared->live == 0) ::operator delete(block_);
}

ContainerRef SharedRoom::Add(const ObjContainer* original) {
  const uint64_t size = ShallowCopySize(original);
  if (size == 0) return {};
  if (size > end_ - at_) throw std::length_error("A shallow copy finds no room in its block");
  ObjContainer* copy = MakeShallowCopyAt(block_ + at_, *original);
  copy->place = static_cast<uint32_t>(at_ / ObjContainer::kPlaceUnit);
  ++reinterpret_cast<SharedBlock*>(block_)->live;
  at_ += size;
  return ContainerRef(copy);
}

}  // namespace stratify
