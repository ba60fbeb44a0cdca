#pragma once

// The system's ANSI code page, which may take two bytes for a character. On Linux it is 1252.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stratify {

std::u16string AnsiToUtf16(std::string_view text);

// A character that the code page lacks becomes its default character.
std::string Utf16ToAnsi(std::u16string_view text);

bool IsDbcsEnabled() noexcept;

// Whether `byte` starts a double-byte character.
bool IsLeadByte(uint8_t byte) noexcept;

// Single characters, a double-byte one as lead * 256 + trail. Nothing when it does not convert.
std::optional<uint16_t> EncodeAnsiChar(char16_t unit) noexcept;
std::optional<char16_t> DecodeAnsiChar(uint16_t code) noexcept;

}  // namespace stratify
