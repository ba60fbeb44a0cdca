#include "psd/text/engine_reader.h"

#include <utility>

#include "common/byte_reader.h"
#include "psd/text/engine_tokenizer.h"

namespace stratify {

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
  stack_ = {root_};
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
  Obj top = stack_.back();
  const bool inArray = top.Type() == ObjType::Array;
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
      if (hasKey) {
        Charge(key_.size());
        stack_.push_back(top.NewArrayMember(TakeKey()));
      }
      break;
    case ArrayEnd:
      --depth_;
      if (inArray) stack_.pop_back();
      break;
    case DictStart:
      ++depth_;
      if (inArray || hasKey) {
        Charge(inArray ? 0 : key_.size());
        stack_.push_back(inArray ? top.AppendDict() : top.NewDictMember(TakeKey()));
      }
      break;
    case DictEnd:
      --depth_;
      stack_.pop_back();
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
  } else if (const std::string key = TakeKey(); !key.empty()) {
    if (name == "true" || name == "false") {
      Charge(key.size());
      stack_.back().SetBoolMember(key, name == "true");
    }
  }
}

void AdobeDictProcessor::OnScalar(const EngineDataToken& token) {
  const bool isString = token.type == EngineDataTokenType::String;
  const bool isInteger = token.type == EngineDataTokenType::Integer;
  Obj& top = stack_.back();
  if (top.Type() == ObjType::Array) {
    Charge(0, token.text.size());
    isString ? top.AppendRawString(token.text) : top.AppendNumber(token.number, isInteger);
  } else if (const std::string key = TakeKey(); !key.empty()) {
    Charge(key.size(), token.text.size());
    isString ? top.SetRawStringMember(key, token.text)
             : top.SetNumberMember(key, token.number, isInteger);
  }
}

std::string AdobeDictProcessor::TakeKey() { return std::exchange(key_, {}); }

void AdobeDictProcessor::Charge(size_t keySize, size_t textSize) {
  treeCost_ += kValueCost + uint64_t{keySize} + textSize;
}

}  // namespace stratify
