#pragma once

// Single characters of the ANSI code page. The code of a double-byte one is lead * 256 + trail.

#include <cstdint>
#include <string_view>

#include "platform/code_page.h"

namespace stratify {

// What a character that does not convert becomes, in both directions.
inline constexpr uint16_t kUnconvertibleChar = 0x80;

inline uint16_t UnicodeToAnsiChar(char16_t unit) {
  constexpr char16_t kLastAscii = 0x7F;
  return unit <= kLastAscii ? unit : EncodeAnsiChar(unit).value_or(kUnconvertibleChar);
}

inline char16_t AnsiToUnicodeChar(uint16_t code) {
  const bool doubleByte = IsLeadByte(code >> 8);
  return DecodeAnsiChar(doubleByte ? code : code & 0xFF).value_or(kUnconvertibleChar);
}

struct DbcsChar {
  uint8_t lead;
  uint8_t trail;
};

inline DbcsChar SplitDbcsChar(uint16_t code) {
  return {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
}

// Takes the first character off `text`, which is not empty, and answers its code. A lead byte that
// ends the text is a character by itself.
inline uint16_t TakeAnsiChar(std::string_view& text) {
  const uint8_t first = text[0];
  const bool doubleByte = text.size() > 1 && IsLeadByte(first) && IsDbcsEnabled();
  const uint16_t code = doubleByte ? first << 8 | static_cast<uint8_t>(text[1]) : first;
  text.remove_prefix(doubleByte ? 2 : 1);
  return code;
}

}  // namespace stratify
