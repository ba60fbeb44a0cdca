#include "platform/code_page.h"

namespace stratify {
namespace {

// Code page 1252 is Latin-1 but for the bytes from 0x80 to 0x9F.
constexpr uint8_t kFirstSpecial = 0x80;
constexpr std::u16string_view kSpecials =
    u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D"
    u"\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D"
    u"\u017E\u0178";

char16_t Decode(uint8_t byte) {
  const size_t index = size_t{byte} - kFirstSpecial;
  return index < kSpecials.size() ? kSpecials[index] : byte;
}

uint8_t Encode(char16_t unit) {
  if (unit <= 0xFF && Decode(unit) == unit) return unit;
  const size_t index = kSpecials.find(unit);
  return index == kSpecials.npos ? '?' : kFirstSpecial + index;
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view text) {
  std::u16string result;
  for (char byte : text) result += Decode(byte);
  return result;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string result;
  for (char16_t unit : text) result += static_cast<char>(Encode(unit));
  return result;
}

bool IsDbcsEnabled() noexcept { return false; }

bool IsLeadByte(uint8_t) noexcept { return false; }

std::optional<uint16_t> EncodeAnsiChar(char16_t unit) noexcept { return Encode(unit); }

std::optional<char16_t> DecodeAnsiChar(uint16_t code) noexcept { return Decode(code & 0xFF); }

}  // namespace stratify
