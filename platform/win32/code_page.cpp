/*
 * Converts text and single characters between UTF-16 and the system's ANSI code page. Whole
 * strings go through Converted, which measures first and then fills, and throws bad_alloc on
 * failure; the single-character functions return nothing instead.
 */
#include "platform/code_page.h"

#include <windows.h>

#include <iterator>
#include <new>
#include <utility>

#include "platform/win32/wide.h"

namespace stratify {
namespace {

int LengthOf(auto text) {
  // Windows takes lengths as int, so a longer text is refused before the cast could change its
  // size.
  if (!std::in_range<int>(text.size())) throw std::bad_alloc();
  return static_cast<int>(text.size());
}

// Calls `convert(buffer, capacity)` once for the length and once for the text. Any text converts,
// so a failure is for lack of room.
template <typename String>
String Converted(auto convert) {
  String result(convert(nullptr, 0), 0);
  if (result.empty() || convert(result.data(), result.size()) == 0) throw std::bad_alloc();
  return result;
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view text) {
  // Windows treats a length of zero as an error, which Converted would report as lack of memory.
  if (text.empty()) return {};
  return Converted<std::u16string>([text](char16_t* buffer, int capacity) {
    return MultiByteToWideChar(CP_ACP, 0, text.data(), LengthOf(text), AsWide(buffer), capacity);
  });
}

std::string Utf16ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  return Converted<std::string>([text](char* buffer, int capacity) {
    return WideCharToMultiByte(CP_ACP, 0, AsWide(text.data()), LengthOf(text), buffer, capacity,
                               nullptr, nullptr);
  });
}

bool IsDbcsEnabled() noexcept { return GetSystemMetrics(SM_DBCSENABLED) != 0; }

bool IsLeadByte(uint8_t byte) noexcept { return IsDBCSLeadByte(byte); }

std::optional<uint16_t> EncodeAnsiChar(char16_t unit) noexcept {
  const wchar_t wide = unit;
  char bytes[4] = {};
  if (WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK | WC_DEFAULTCHAR, &wide, 1, bytes,
                          std::size(bytes), nullptr, nullptr) == 0) {
    return std::nullopt;
  }
  const uint8_t first = bytes[0];
  // A double-byte character has its lead byte in the high half: the bytes 82 A0 become 0x82A0
  // where 82 is a lead byte.
  return IsLeadByte(first) ? MAKEWORD(bytes[1], first) : first;
}

std::optional<char16_t> DecodeAnsiChar(uint16_t code) noexcept {
  const char bytes[] = {static_cast<char>(HIBYTE(code)), static_cast<char>(LOBYTE(code))};
  // A single-byte code has its character in the low half, so the conversion starts at the last
  // byte: 0x0041 converts just 41.
  const int length = IsLeadByte(HIBYTE(code)) ? 2 : 1;
  wchar_t units[2] = {};
  if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, std::end(bytes) - length, length, units,
                          std::size(units)) == 0) {
    return std::nullopt;
  }
  return units[0];
}

}  // namespace stratify
