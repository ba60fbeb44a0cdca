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

  // The bytes must live until Parse returns. False when there are none.
  bool SetInput(std::span<const uint8_t> input);

  // Reads from the first "<<" to the ">>" that matches it; call it once. False when there is no
  // "<<", or when the brackets nest too deeply or close more than they opened.
  bool Parse();

  // The outermost dictionary, as far as it was read. It may outlive the processor.
  Obj Root() const { return root_; }

 private:
  void OnToken(const EngineDataToken& token);
  void OnName(std::string_view name);
  void OnScalar(const EngineDataToken& token);
  std::string TakeKey();

  std::span<const uint8_t> input_;
  Obj root_ = Obj::NewDict();
  std::vector<Obj> stack_;  // What is being filled, innermost last.
  ptrdiff_t depth_ = 0;     // Open brackets, those that opened no value included.
  std::string key_;         // Waits for its value.
  bool slashSeen_ = false;
};

}  // namespace stratify
