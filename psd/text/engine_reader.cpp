#include "psd/text/engine_reader.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/byte_reader.h"
#include "psd/text/engine_memory.h"
#include "psd/text/engine_tokenizer.h"

namespace stratify {
namespace {

// What the parts of a tree take on a 32-bit host. Its heap gives each block 8 bytes of its own and
// rounds it to 8.
constexpr uint64_t Block(uint64_t size) { return (size + 15) / 8 * 8; }
constexpr uint64_t kBlockOverhead = 8;

constexpr uint64_t kValueSize = 8;  // A number or a flag in place, or a container's address.
static_assert(sizeof(Value) == kValueSize, "A value takes what it is charged.");
constexpr uint64_t kKeySize = 28;  // A key and its slot.
constexpr uint64_t kDictSize = Block(28);
constexpr uint64_t kArraySize = Block(20);
constexpr uint64_t kStringSize = Block(32);
static_assert(sizeof(void*) != 4 || (Block(sizeof(DictContainer)) == kDictSize &&
                                     Block(sizeof(ArrayContainer)) == kArraySize &&
                                     Block(sizeof(StringContainer)) == kStringSize),
              "The charges are those of the containers on a 32-bit host.");
constexpr uint64_t kKeyTableSize = Block(24);
// Longer strings take a block of their own.
constexpr size_t kShortKey = 15;
constexpr size_t kShortText = 7;

uint64_t KeyCost(std::string_view key) {
  return kKeySize + (key.size() > kShortKey ? Block(key.size() + 1) : 0);
}

uint64_t TextCost(size_t bytes) {
  const size_t units = bytes / sizeof(char16_t);
  return kStringSize + (units > kShortText ? Block((units + 1) * sizeof(char16_t)) : 0);
}

size_t HashOf(const DictKeys& keys) {
  size_t hash = keys.size();
  for (const DictKey& key : keys) {
    hash = hash * 31 + std::hash<std::string_view>()(key.key);
  }
  return hash;
}

bool SameKeys(const DictKeys& a, const DictKeys& b) {
  return std::ranges::equal(a, b, {}, &DictKey::key, &DictKey::key);
}

}  // namespace

// A dictionary or an array being filled. A dictionary takes its members once it is closed, so that
// a large one is put in order once.
struct AdobeDictProcessor::Level {
  Obj value;
  std::vector<std::pair<std::string, Value>> members;
  uint64_t keyCost = 0;  // Charged for the members' keys.
};

// Here, where a Level is complete, so that the reader's header needs no memory layer.
AdobeDictProcessor::AdobeDictProcessor(uint64_t maxTreeCost) : maxTreeCost_(maxTreeCost) {}
AdobeDictProcessor::AdobeDictProcessor(AdobeDictProcessor&&) = default;
AdobeDictProcessor& AdobeDictProcessor::operator=(AdobeDictProcessor&&) = default;
AdobeDictProcessor::~AdobeDictProcessor() = default;

bool AdobeDictProcessor::SetInput(std::span<const uint8_t> input) {
  input_ = input;
  return !input.empty();
}

bool AdobeDictProcessor::Parse() {
  constexpr std::string_view kDictStart = "<<";
  const std::string_view text = AsText(input_);
  const size_t start = text.find(kDictStart);
  if (start == text.npos) return false;

  EngineDataTokenizer tokenizer(text.substr(start + kDictStart.size()));
  treeCost_ = kDictSize;
  stack_.push_back(Level{root_, {}, 0});
  const bool parsed = ReadTokens(tokenizer);
  // What was read stays readable.
  while (!stack_.empty()) Close();
  keyTables_.clear();
  return parsed && treeCost_ <= maxTreeCost_;
}

bool AdobeDictProcessor::ReadTokens(EngineDataTokenizer& tokenizer) {
  for (depth_ = 1; depth_ > 0;) {
    if (stack_.empty() || stack_.size() > kMaxNesting) return false;
    const EngineDataToken token = tokenizer.NextToken();
    if (token.type == EngineDataTokenType::End) break;
    OnToken(token);
    if (treeCost_ > maxTreeCost_) return false;
  }
  return true;
}

void AdobeDictProcessor::OnToken(const EngineDataToken& token) {
  using enum EngineDataTokenType;
  const bool inArray = stack_.back().value.Type() == ObjType::Array;
  const bool hasKey = !key_.empty();
  switch (token.type) {
    case Slash:
      slashSeen_ = true;
      break;
    case Name:
      OnName(token.text);
      break;
    case ArrayStart:
      ++depth_;
      if (hasKey && inArray) {
        // An array has no members: what the key brings has no place.
        TakeKey();
        stack_.push_back(Level{});
      } else if (hasKey) {
        Open(ObjType::Array);
      }
      break;
    case ArrayEnd:
      --depth_;
      if (inArray) Close();
      break;
    case DictStart:
      ++depth_;
      if (inArray || hasKey) Open(ObjType::Dict);
      break;
    case DictEnd:
      --depth_;
      Close();
      break;
    case Integer:
    case Double:
    case String:
      OnScalar(token);
      break;
    default:
      break;
  }
}

void AdobeDictProcessor::OnName(std::string_view name) {
  if (std::exchange(slashSeen_, false)) {
    key_ = name;
  } else if (!key_.empty()) {
    const bool isFlag = name == "true" || name == "false";
    if (isFlag && stack_.back().value.Type() == ObjType::Dict) {
      Add(Value::Flag(name == "true"));
    } else {
      TakeKey();
    }
  }
}

void AdobeDictProcessor::OnScalar(const EngineDataToken& token) {
  const bool inArray = stack_.back().value.Type() == ObjType::Array;
  if (!inArray && key_.empty()) return;
  if (token.type != EngineDataTokenType::String) {
    Add(Value::Number(token.number, token.type == EngineDataTokenType::Integer));
    return;
  }
  treeCost_ += TextCost(token.text.size());
  Add(Value::Of(Obj::MakeRawString(token.text).Target()));
}

void AdobeDictProcessor::Open(ObjType type) {
  if (stack_.back().value.IsNull()) {
    TakeKey();
    stack_.push_back(Level{});
    return;
  }
  const Obj value = Obj::Make(type);
  treeCost_ += type == ObjType::Dict ? kDictSize : kArraySize;
  Add(Value::Of(value.Target()));
  stack_.push_back(Level{value, {}, 0});
}

// To the array being filled, or under the waiting key to the dictionary.
void AdobeDictProcessor::Add(Value value) {
  Level& level = stack_.back();
  if (level.value.IsNull()) {
    TakeKey();
    return;
  }
  treeCost_ += kValueSize;
  if (level.value.Type() == ObjType::Array) {
    auto& elements = static_cast<ArrayContainer*>(level.value.Target())->elements;
    elements.push_back(std::move(value));
    return;
  }
  std::string key = TakeKey();
  level.keyCost += KeyCost(key);
  treeCost_ += KeyCost(key);
  level.members.emplace_back(std::move(key), std::move(value));
}

void AdobeDictProcessor::Close() {
  Level level = std::move(stack_.back());
  stack_.pop_back();
  if (level.value.IsNull()) return;
  if (level.value.Type() == ObjType::Array) {
    auto& elements = static_cast<ArrayContainer*>(level.value.Target())->elements;
    elements.shrink_to_fit();
    if (!elements.empty()) treeCost_ += kBlockOverhead;
    return;
  }
  auto& members = level.members;
  if (members.empty()) return;
  // In key order, and of equal keys the last.
  std::ranges::stable_sort(members, {}, &std::pair<std::string, Value>::first);
  const auto sameKey = [](const auto& a, const auto& b) { return a.first == b.first; };
  const auto kept = std::unique(members.rbegin(), members.rend(), sameKey).base();
  const auto dropped = static_cast<size_t>(kept - members.begin());
  members.erase(members.begin(), kept);

  DictKeys keys;
  keys.reserve(members.size());
  auto& dict = *static_cast<DictContainer*>(level.value.Target());
  dict.values.reserve(members.size());
  for (auto& [key, value] : members) {
    keys.push_back({std::move(key), static_cast<uint32_t>(dict.values.size())});
    dict.values.push_back(std::move(value));
  }
  bool isNew = false;
  dict.keys = SharedKeys(std::move(keys), isNew);
  // The members' keys were charged as they came; a shared table costs nothing more.
  treeCost_ -= level.keyCost + kValueSize * dropped;
  treeCost_ += kBlockOverhead;
  if (isNew) {
    treeCost_ += kKeyTableSize + kBlockOverhead;
    for (const DictKey& key : *dict.keys) treeCost_ += KeyCost(key.key);
  }
}

// The slots of a new table are in key order, so tables of the same keys are the same.
AdobeDictProcessor::KeyTable AdobeDictProcessor::SharedKeys(DictKeys keys, bool& isNew) {
  const size_t hash = HashOf(keys);
  for (auto [table, end] = keyTables_.equal_range(hash); table != end; ++table) {
    if (SameKeys(*table->second, keys)) {
      isNew = false;
      return table->second;
    }
  }
  isNew = true;
  return keyTables_.emplace(hash, std::make_shared<const DictKeys>(std::move(keys)))->second;
}

std::string AdobeDictProcessor::TakeKey() { return std::exchange(key_, {}); }

}  // namespace stratify
