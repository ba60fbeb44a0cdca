#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

struct EngineDataToken;

// Builds the tree of one EngineData text. It is lenient: a value that has no place is dropped, and
// a text that stops short gives what came before.
class AdobeDictProcessor {
 public:
  // Far beyond real texts, and far from filling the stack when a tree is written or destroyed.
  static constexpr size_t kMaxNesting = 128;

  // What a value of the tree takes in memory on a 32-bit host, beside the bytes of its key and
  // its text: its container and count, and its place in the array or dictionary that holds it.
  static constexpr uint64_t kValueCost = 112;

  // The most that a tree may cost, counted as above. A 32-bit host has room for it beside a large
  // document, and the longest real texts cost a few MiB.
  static constexpr uint64_t kMaxTreeCost = uint64_t{128} << 20;

  explicit AdobeDictProcessor(uint64_t maxTreeCost = kMaxTreeCost) : maxTreeCost_(maxTreeCost) {}

  // The bytes must live until Parse returns. False when there are none.
  bool SetInput(std::span<const uint8_t> input);

  // Reads from the first "<<" to the ">>" that matches it; call it once. False when there is no
  // "<<", when the brackets nest too deeply or close more than they opened, or when the tree would
  // cost more than `maxTreeCost`.
  bool Parse();

  // The outermost dictionary, as far as it was read. It may outlive the processor.
  Obj Root() const { return root_; }

 private:
  void OnToken(const EngineDataToken& token);
  void OnName(std::string_view name);
  void OnScalar(const EngineDataToken& token);
  std::string TakeKey();
  void Charge(size_t keySize, size_t textSize = 0);

  std::span<const uint8_t> input_;
  Obj root_ = Obj::NewDict();
  std::vector<Obj> stack_;  // What is being filled, innermost last.
  ptrdiff_t depth_ = 0;     // Open brackets, those that opened no value included.
  std::string key_;         // Waits for its value.
  bool slashSeen_ = false;
  uint64_t maxTreeCost_;
  uint64_t treeCost_ = 0;
};

}  // namespace stratify
