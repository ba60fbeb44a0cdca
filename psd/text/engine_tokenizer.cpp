/*
 * Turns EngineData text into tokens one at a time, holding the byte at hand in `current_`.
 * NextToken skips blanks, then lets that byte choose between a line end, a comment, a string
 * literal and a word. Text is gathered in `token_`, which the returned token only views. Words are
 * first cut at delimiters and afterwards classed as a number, a bracket, a slash or a name.
 */
#include "psd/text/engine_tokenizer.h"

#include "common/number_text.h"
#include "platform/numeric.h"

namespace stratify {
namespace {

using Type = EngineDataTokenType;

constexpr std::string_view kDelimiters = "()<>[]{}/%";

constexpr struct {
  Type type;
  std::string_view text;
} kEngineDataKeywords[] = {
    {Type::ArrayStart, "["}, {Type::ArrayEnd, "]"}, {Type::Slash, "/"},
    {Type::DictStart, "<<"}, {Type::DictEnd, ">>"},
};

Type LookupKeyword(std::string_view word) {
  for (const auto& keyword : kEngineDataKeywords) {
    if (keyword.text == word) return keyword.type;
  }
  return Type::Name;
}

EngineDataToken ClassifyWord(std::string_view word) {
  const size_t point = word.find_first_not_of("0123456789+-");
  if (point == word.npos) {
    const int32_t integer = TruncateSaturated<int32_t>(ParseLeadingDouble(word).value);
    return {.type = Type::Integer, .number = static_cast<double>(integer)};
  }
  // The first byte that is neither digit nor sign must be the point: "1.5e3" is a Double, but
  // "1e5" is a Name.
  if (word[point] == '.' && word.find_first_not_of("0123456789+-eE", point + 1) == word.npos) {
    return {.type = Type::Double, .number = ParseLeadingDouble(word).value};
  }
  return {LookupKeyword(word), word};
}

}  // namespace

EngineDataToken EngineDataTokenizer::NextToken() {
  while (!AtEnd() && IsBlank()) NextChar();
  if (AtEnd()) return {Type::End};

  token_.clear();
  // `current_` starts out as zero, which counts as a line end, so a non-empty input begins with a
  // LineEnd token and this NextChar fetches its first byte.
  if (IsLineEnd()) {
    NextChar();
    return {Type::LineEnd};
  }
  if (current_ == '%') {
    SkipComment();
    return {Type::Comment};
  }
  if (current_ == '(') {
    ReadStringLiteral();
    return {Type::String, token_};
  }
  ReadWord();
  return ClassifyWord(token_);
}

bool EngineDataTokenizer::IsBlank() const { return current_ == ' ' || current_ == '\t'; }

bool EngineDataTokenizer::IsLineEnd() const {
  return current_ == '\0' || current_ == '\r' || current_ == '\n';
}

bool EngineDataTokenizer::IsDelimiter() const {
  return kDelimiters.find(current_) != kDelimiters.npos;
}

bool EngineDataTokenizer::IsDoubleDelimiter() const {
  return (current_ == '<' || current_ == '>') && !AtEnd() && input_[position_] == current_;
}

void EngineDataTokenizer::SkipComment() {
  while (!AtEnd() && current_ != '\r' && current_ != '\n') NextChar();
  // Takes the line break along, so it gives no LineEnd of its own; of "\r\n" the "\n" still does.
  NextChar();
}

void EngineDataTokenizer::ReadStringLiteral() {
  for (NextChar(); !AtEnd() && current_ != ')'; NextChar()) {
    // The byte after a backslash skips the loop's test for the closing parenthesis: `(a\)b)`
    // yields `a)b`.
    if (current_ == '\\') {
      NextChar();
      if (AtEnd()) break;
      if (current_ == 'r') current_ = '\r';
    }
    token_ += current_;
  }
  NextChar();
}

void EngineDataTokenizer::ReadWord() {
  // Takes the first half of "<<" or ">>", and the next line takes the second. A lone "<" ends up
  // as a Name.
  if (IsDoubleDelimiter()) TakeChar();
  if (IsDelimiter()) return TakeChar();
  do {
    TakeChar();
  } while (!AtEnd() && !IsDelimiter() && !IsBlank() && !IsLineEnd());
}

void EngineDataTokenizer::TakeChar() {
  token_ += current_;
  NextChar();
}

}  // namespace stratify
