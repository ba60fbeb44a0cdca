/*
 * Keeps a NUL-terminated text in a bounded block, either inside the object or allocated by Alloc.
 * The edits of String_256 go through Put, which cuts at the end of the block and restores the NUL.
 */
#include "native/string_256.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace stratify {

bool StringBase::Alloc(size_t characters) {
  // Emptied before the block is freed, so that a failure leaves no view of freed memory.
  buffer_ = {};
  ownBlock_.reset();
  // The limit keeps the capacity of 2 * characters + 2 within int32_t.
  if (characters >= INT32_MAX / 2 || !ResizeBlock(ownBlock_, CapacityFor(characters))) return false;
  buffer_ = {reinterpret_cast<char*>(ownBlock_.get()), CapacityFor(characters)};
  buffer_[0] = '\0';
  return true;
}

String_256::String_256(std::string_view text) {
  buffer_ = inlineBlock_;
  CopyFrom(text);
}

String_256& String_256::operator=(const String_256& other) {
  const std::string_view text = other.View();
  // Returns to the inline block even after Alloc. ownBlock_ is not freed here, so `text` stays
  // readable when a string is assigned to itself.
  buffer_ = inlineBlock_;
  CopyFrom(text);
  return *this;
}

void String_256::Append(std::string_view text) {
  const size_t length = View().size();
  Put(length, text);
  // A result that has to be cut leaves two bytes for its terminator.
  if (!buffer_.empty() && length + text.size() >= buffer_.size()) Put(buffer_.size() - 2, {});
}

void String_256::RemoveRange(size_t start, size_t count) {
  const std::string_view text = View();
  if (start >= text.size()) return;
  // Moves the rest down: removing 2 from 1 in "abcdef" puts "def" at 1 and gives "adef". The min
  // keeps a huge count from overflowing the sum.
  Put(start, text.substr(start + std::min(count, text.size() - start)));
}

String_256 String_256::Right(size_t count) const {
  const std::string_view text = View();
  return {text.substr(text.size() - std::min(count, text.size()))};
}

void String_256::Put(size_t start, std::string_view text) {
  if (buffer_.empty()) return;
  // `start` must lie within the block, or the subtraction wraps.
  const size_t count = std::min(text.size(), buffer_.size() - 1 - start);
  std::char_traits<char>::move(&buffer_[start], text.data(), count);
  buffer_[start + count] = '\0';
}

}  // namespace stratify
