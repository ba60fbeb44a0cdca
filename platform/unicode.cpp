/*
 * Converts between UTF-8 and UTF-16 one code point at a time. The two TakeCodePoint functions
 * decode from the front of a view and shorten it, and the converters encode the result in the
 * other form until the view is empty. A call needs text that is not empty and consumes at least
 * one unit, so the loops end even on malformed input.
 */
#include "platform/unicode.h"

#include <bit>
#include <cstdint>

namespace stratify {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstSupplementary = 0x10000;

bool IsHighSurrogate(char32_t code) { return code >= 0xD800 && code < 0xDC00; }
bool IsLowSurrogate(char32_t code) { return code >= 0xDC00 && code < 0xE000; }
bool IsSurrogate(char32_t code) { return IsHighSurrogate(code) || IsLowSurrogate(code); }

char32_t TakeCodePoint(std::string_view& text) {
  // Indexed by sequence length, this rejects overlong forms: C0 80 decodes to 0, which is below
  // 0x80.
  constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, kFirstSupplementary};
  const auto lead = static_cast<uint8_t>(text.front());
  // The leading one bits give the length: none for ASCII, two to four for a longer sequence. A
  // single one marks a continuation byte, which cannot come first.
  const int length = std::countl_one(lead);
  text.remove_prefix(1);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return kReplacement;

  // E2 82 AC has length 3, so the mask is 0x0F and leaves 2; the next two bytes add six bits each,
  // giving 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // The byte that does not fit stays in the text and is decoded next: E2 41 gives U+FFFD and
    // then "A".
    if (text.empty() || (text.front() & 0xC0) != 0x80) return kReplacement;
    code = code << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  const bool valid = code >= kSmallestOfLength[length] && code <= 0x10FFFF && !IsSurrogate(code);
  return valid ? code : kReplacement;
}

char32_t TakeCodePoint(std::u16string_view& text) {
  const char32_t first = text.front();
  text.remove_prefix(1);
  if (!IsSurrogate(first)) return first;
  if (IsLowSurrogate(first) || text.empty() || !IsLowSurrogate(text.front())) return kReplacement;
  const char32_t second = text.front();
  text.remove_prefix(1);
  // Each half carries ten bits: D83D DE00 gives 0xF600, plus 0x10000 is U+1F600.
  return kFirstSupplementary + ((first & 0x3FF) << 10 | (second & 0x3FF));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string result;
  while (!text.empty()) {
    const char32_t code = TakeCodePoint(text);
    if (code < kFirstSupplementary) {
      result += static_cast<char16_t>(code);
    } else {
      result += static_cast<char16_t>(0xD800 | (code - kFirstSupplementary) >> 10);
      result += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
  }
  return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  constexpr uint8_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  std::string result;
  while (!text.empty()) {
    const char32_t code = TakeCodePoint(text);
    // Counts the bytes after the lead: 0x20AC passes two of the limits, so E2 is followed by two
    // bytes of six bits each.
    const int trailing = (code >= 0x80) + (code >= 0x800) + (code >= kFirstSupplementary);
    result += static_cast<char>(kLeadMarks[trailing] | code >> 6 * trailing);
    for (int i = trailing - 1; i >= 0; --i) {
      result += static_cast<char>(0x80 | (code >> 6 * i & 0x3F));
    }
  }
  return result;
}

std::u16string_view CutUtf16(std::u16string_view text, size_t maxUnits) noexcept {
  if (text.size() <= maxUnits) return text;
  // The text is longer than maxUnits here, so the unit after the cut exists. Cutting a lone pair
  // to one unit leaves nothing.
  const bool splitsPair =
      maxUnits > 0 && IsHighSurrogate(text[maxUnits - 1]) && IsLowSurrogate(text[maxUnits]);
  return text.substr(0, maxUnits - splitsPair);
}

}  // namespace stratify
