#pragma once

// Bounded strings in the ANSI code page. What does not fit is cut off.

#include <cstddef>
#include <span>
#include <string_view>

#include "native/memory.h"

namespace stratify {

class StringBase {
 public:
  StringBase() = default;
  StringBase(const StringBase&) = delete;
  StringBase& operator=(const StringBase&) = delete;
  virtual ~StringBase() = default;

  // Becomes the empty text in a new block for `characters` characters of up to two bytes. On
  // failure the string has no block.
  bool Alloc(size_t characters);

  const char* CString() const { return buffer_.empty() ? "" : buffer_.data(); }
  std::string_view View() const { return CString(); }

  // The block. Whoever writes into it leaves a NUL in it.
  std::span<char> GetBuffer() { return buffer_; }

 protected:
  static constexpr size_t CapacityFor(size_t characters) { return 2 * characters + 2; }

  std::span<char> buffer_;

 private:
  Block ownBlock_;
};

// A string that starts with room for 256 characters inside itself. Positions and counts are bytes.
class String_256 : public StringBase {
 public:
  static constexpr size_t kCharacters = 256;

  String_256(std::string_view text = {});
  String_256(const String_256& other) : String_256(other.View()) {}
  String_256& operator=(const String_256& other);

  void CopyFrom(std::string_view text) { Put(0, text); }
  void Append(std::string_view text);
  void AppendChar(char c) { Put(View().size(), {&c, 1}); }
  void RemoveRange(size_t start, size_t count);

  String_256 Left(size_t count) const { return {View().substr(0, count)}; }
  String_256 Right(size_t count) const;

  // 0 beyond the end.
  char CharAt(size_t index) const { return index < View().size() ? View()[index] : '\0'; }

  bool Equals(std::string_view text) const { return View() == text; }

 private:
  // Replaces what stands from `start` on. `text` may lie in this string.
  void Put(size_t start, std::string_view text);

  char inlineBlock_[CapacityFor(kCharacters)] = {};
};

}  // namespace stratify
