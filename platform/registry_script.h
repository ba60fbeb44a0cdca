#pragma once

// The text that says what a module writes below the classes root:
//
//   HKCR {
//     NoRemove Shared {
//       ForceRemove 'Our key' = s 'default value' { val Path = s '%MODULE%'  val Count = d '3' }
//     }
//   }
//
// White space parts the words. One that holds any stands between apostrophes, and cannot hold
// those.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stratify {

// When a key is deleted, with all below it.
enum class KeyRemoval { Never, WhenUnregistering, AlsoBeforeRegistering };

// A key to create, and perhaps a value to set in it.
struct RegistryEntry {
  using Value = std::variant<std::monostate, std::u16string, uint32_t>;

  std::u16string key;  // The path below the classes root.
  KeyRemoval removal = KeyRemoval::Never;
  std::u16string valueName = {};  // Empty for the default value.
  Value value = {};

  bool operator==(const RegistryEntry&) const = default;
};

// The text for each %NAME%. It is put into words that are already read, so it may hold anything.
using Replacements = std::map<std::string, std::u16string, std::less<>>;

// The entries of a UTF-8 script in its order; nothing when it is not well formed.
std::optional<std::vector<RegistryEntry>> ParseRegistryScript(std::string_view script,
                                                              const Replacements& replacements);

}  // namespace stratify
