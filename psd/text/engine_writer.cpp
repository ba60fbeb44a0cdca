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

// Enough that a size comes back to the millipoint at any resolution, and a colour level to the
// level; more than the five that the format's own files hold would only lengthen them.
constexpr int kDecimals = 5;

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

// Each value is written at the depth of its own line, and a dictionary or an array that holds
// a dictionary puts it on the lines below, so that no line ends in a blank. A dictionary in an
// array stands at the array's depth, its members one deeper.
void WriteValue(vcFile& file, const Value& value, size_t depth);

bool IsDict(const Value& value) { return value.Type() == ObjType::Dict; }

bool IsScalar(const Value& value) { return !IsDict(value) && value.Type() != ObjType::Array; }

void WriteDict(vcFile& file, const DictContainer& dict, size_t depth) {
  file.WriteText("\n");
  Indent(file, depth);
  file.WriteText("<<\n");
  if (dict.keys) {
    for (const auto& [key, slot] : *dict.keys) {
      const Value& member = dict.values[slot];
      Indent(file, depth + 1);
      file.WriteText(IsDict(member) ? "/" + key : "/" + key + " ");
      WriteValue(file, member, depth + 1);
      file.WriteText("\n");
    }
  }
  Indent(file, depth);
  file.WriteText(">>");
}

void WriteArray(vcFile& file, const ArrayContainer& array, size_t depth) {
  file.WriteText("[");
  if (std::ranges::all_of(array.elements, IsScalar)) {
    for (const Value& element : array.elements) {
      file.WriteText(" ");
      WriteValue(file, element, depth);
    }
    file.WriteText(" ]");
    return;
  }
  for (const Value& element : array.elements) {
    if (!IsDict(element)) {
      file.WriteText("\n");
      Indent(file, depth);
    }
    WriteValue(file, element, depth);
  }
  file.WriteText("\n");
  Indent(file, depth);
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
      return file.WriteText("<null Obj>");
    case ObjType::Bool:
      return file.WriteText(value.FlagValue() ? "true" : "false");
    case ObjType::Number:
      return file.WriteText(FormatEngineNumber(value.Number(), value.IsInteger()));
    default:
      return;
  }
}

}  // namespace

void Obj::Write(vcFile& file, size_t depth) const {
  // A whole text opens with an empty line before its outermost dictionary.
  if (depth == 0 && Type() == ObjType::Dict) file.WriteText("\n");
  WriteValue(file, ToValue(), depth);
}

std::string FormatEngineNumber(double number, bool isInteger) {
  if (isInteger) return std::to_string(TruncateSaturated<int32_t>(number));

  std::array<char, std::numeric_limits<double>::max_exponent10 + kDecimals + sizeof "-0."> digits;
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number,
                                     std::chars_format::fixed, kDecimals);
  std::string text(digits.data(), written.ptr);
  while (text.ends_with('0') && !text.ends_with(".0")) text.pop_back();
  // A fraction goes without the 0 before its point; 0 itself keeps it.
  const size_t sign = text.starts_with('-') ? 1 : 0;
  const std::string_view magnitude = std::string_view(text).substr(sign);
  if (magnitude.starts_with("0.") && magnitude != "0.0") text.erase(sign, 1);
  return text;
}

}  // namespace stratify
