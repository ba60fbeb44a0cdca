#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stratify {

enum class EngineDataTokenType : int32_t {
  End = 0,
  Name = 101,
  ArrayStart = 102,
  ArrayEnd = 103,
  DictStart = 104,
  DictEnd = 105,
  Slash = 106,
  Integer = 107,
  Double = 108,
  String = 110,
  Comment = 111,
  LineEnd = 112,
};

struct EngineDataToken {
  EngineDataTokenType type = EngineDataTokenType::End;
  std::string_view text{};  // Of a name, or the unescaped bytes of a string.
  double number = 0.0;
};

// Cuts EngineData text, which it does not own, into tokens. Any bytes will do. The very last one
// only ever ends a token.
class EngineDataTokenizer {
 public:
  explicit EngineDataTokenizer(std::string_view input) : input_(input) {}

  // The token's text is valid until the next call.
  EngineDataToken NextToken();

 private:
  bool AtEnd() const { return position_ >= input_.size(); }
  void NextChar() { current_ = AtEnd() ? '\0' : input_[position_++]; }

  bool IsBlank() const;
  bool IsLineEnd() const;
  bool IsDelimiter() const;
  bool IsDoubleDelimiter() const;

  void SkipComment();
  void ReadStringLiteral();
  void ReadWord();
  void TakeChar();

  std::string_view input_;
  size_t position_ = 0;  // Of the byte after `current_`.
  char current_ = '\0';
  std::string token_;
};

}  // namespace stratify
