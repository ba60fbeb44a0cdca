#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

struct DictKey;
struct EngineDataToken;
class EngineDataTokenizer;

// Builds the tree of one EngineData text. It is lenient: a value that has no place is dropped, and
// a text that stops short gives what came before.
class AdobeDictProcessor {
 public:
  // Far beyond real texts, and far from filling the stack when a tree is written or destroyed.
  static constexpr size_t kMaxNesting = 128;

  // The most that a tree may cost on a 32-bit host, in bytes of its heap. That leaves most of the
  // host's room to its document, and is some ten times what the longest real texts need.
  static constexpr uint64_t kMaxTreeCost = uint64_t{64} << 20;

  explicit AdobeDictProcessor(uint64_t maxTreeCost = kMaxTreeCost);
  AdobeDictProcessor(AdobeDictProcessor&&);
  AdobeDictProcessor& operator=(AdobeDictProcessor&&);
  ~AdobeDictProcessor();

  // The bytes must live until Parse returns. False when there are none.
  bool SetInput(std::span<const uint8_t> input);

  // Reads from the first "<<" to the ">>" that matches it; call it once. False when there is no
  // "<<", when the brackets nest too deeply or close more than they opened, or when the tree would
  // cost more than `maxTreeCost`.
  bool Parse();

  // The outermost dictionary, as far as it was read. It may outlive the processor.
  Obj Root() const { return root_; }

  // What the tree read so far takes on a 32-bit host: its blocks, with the heap's own bytes.
  uint64_t TreeCost() const { return treeCost_; }

 private:
  struct Level;
  using KeyTable = std::shared_ptr<const std::vector<DictKey>>;

  bool ReadTokens(EngineDataTokenizer& tokenizer);
  void OnToken(const EngineDataToken& token);
  void OnName(std::string_view name);
  void OnScalar(const EngineDataToken& token);
  void Open(ObjType type);
  void Add(Value value);
  void Close();
  KeyTable SharedKeys(std::vector<DictKey> keys, bool& isNew);
  std::string TakeKey();

  std::span<const uint8_t> input_;
  Obj root_ = Obj::NewDict();
  std::vector<Level> stack_;  // What is being filled, innermost last.
  // The key tables of the dictionaries read, by a hash of their keys; dictionaries of the same keys
  // share one.
  std::unordered_multimap<size_t, KeyTable> keyTables_;
  ptrdiff_t depth_ = 0;  // Open brackets, those that opened no value included.
  std::string key_;      // Waits for its value.
  bool slashSeen_ = false;
  uint64_t maxTreeCost_;
  uint64_t treeCost_ = 0;
};

}  // namespace stratify
