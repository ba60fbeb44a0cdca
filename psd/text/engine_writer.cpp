#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "common/file.h"
#include "platform/numeric.h"
#include "psd/text/engine_memory.h"
#include "psd/text/engine_value.h"

namespace stratify {
namespace {

constexpr int kDecimals = 4;

void Indent(vcFile& file, size_t depth) { file.WriteText(std::string(depth, '\t')); }

void WriteString(vcFile& file, std::span<const char16_t> units) {
  std::string literal = "(";
  for (const std::byte byte : std::as_bytes(units)) {
    const auto c = static_cast<char>(byte);
    if (c == '(' || c == ')' || c == '\\') literal += '\\';
    literal += c;
  }
  literal += ')';
  file.WriteText(literal);
}

void WriteValue(vcFile& file, const Value& value, size_t depth);

void WriteDict(vcFile& file, const DictContainer& dict, size_t depth) {
  file.WriteText("\n");
  Indent(file, depth);
  file.WriteText("<<\n");
  if (dict.keys) {
    for (const auto& [key, slot] : *dict.keys) {
      Indent(file, depth + 1);
      file.WriteText("/" + key + " ");
      WriteValue(file, dict.values[slot], depth + 1);
      file.WriteText("\n");
    }
  }
  Indent(file, depth);
  file.WriteText(">>");
}

bool IsScalar(const Value& value) {
  return value.Type() != ObjType::Dict && value.Type() != ObjType::Array;
}

void WriteArray(vcFile& file, const ArrayContainer& array, size_t depth) {
  const bool oneLine = std::ranges::all_of(array.elements, IsScalar);

  file.WriteText(oneLine ? "[ " : "[");
  for (const Value& element : array.elements) {
    if (!oneLine) Indent(file, depth + 1);
    WriteValue(file, element, depth + 1);
    if (!oneLine) file.WriteText("\n");
  }
  if (!oneLine) Indent(file, depth);
  file.WriteText("]");
}

void WriteContainer(vcFile& file, const ObjContainer& container, size_t depth) {
  switch (container.type) {
    case ObjType::String:
      return WriteString(file, static_cast<const StringContainer&>(container).string);
    case ObjType::Dict:
      return WriteDict(file, static_cast<const DictContainer&>(container), depth);
    case ObjType::Array:
      return WriteArray(file, static_cast<const ArrayContainer&>(container), depth);
    default:
      return;
  }
}

void WriteValue(vcFile& file, const Value& value, size_t depth) {
  if (const ObjContainer* container = value.Container()) {
    return WriteContainer(file, *container, depth);
  }
  switch (value.Type()) {
    case ObjType::Null:
      return file.WriteText(" <null Obj> ");
    case ObjType::Bool:
      return file.WriteText(value.FlagValue() ? "true " : "false ");
    case ObjType::Number:
      return file.WriteText(FormatEngineNumber(value.Number(), value.IsInteger()));
    default:
      return;
  }
}

}  // namespace

void Obj::Write(vcFile& file, size_t depth) const { WriteValue(file, ToValue(), depth); }

std::string FormatEngineNumber(double number, bool isInteger) {
  if (isInteger) return std::to_string(TruncateSaturated<int32_t>(number)) + ' ';

  std::array<char, std::numeric_limits<double>::max_exponent10 + kDecimals + sizeof "-0."> digits;
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number,
                                     std::chars_format::fixed, kDecimals);
  std::string text(digits.data(), written.ptr);
  while (text.ends_with('0') && !text.ends_with(".0")) text.pop_back();
  return text + ' ';
}

}  // namespace stratify
