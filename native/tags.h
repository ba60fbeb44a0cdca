#pragma once

#include <cstdint>
#include <string_view>

namespace stratify {

// What kind of record a record is. The numbers are the host's; a stream may hold others.
enum NativeTag : uint32_t {
#define NATIVE_TAG(name, number) name = number,
#include "native/tags.inc"
#undef NATIVE_TAG
};

// "TagUp" for TagUp; empty for a tag that has no name here.
constexpr std::string_view TagName(uint32_t tag) {
  switch (tag) {
#define NATIVE_TAG(name, number) \
  case name:                     \
    return #name;
#include "native/tags.inc"
#undef NATIVE_TAG
  }
  return {};
}

}  // namespace stratify
