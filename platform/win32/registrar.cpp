/*
 * Applies a registry script from the module's resources below HKEY_CLASSES_ROOT. RunRegistryScript
 * finds and parses it, then passes the entries to Register or Unregister, which take them in the
 * script's order. Nothing is rolled back: entries written before a failure stay.
 */
#include "platform/win32/registrar.h"

#include <iterator>
#include <span>

#include "platform/win32/module_handle.h"
#include "platform/win32/registry_key.h"

namespace stratify {
namespace {

LSTATUS RemoveKey(const std::u16string& key) {
  // Removes the key itself along with its values and subkeys.
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, AsWide(key.c_str()));
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

LSTATUS SetValue(HKEY key, const RegistryEntry& entry) {
  const auto set = [&](DWORD type, const void* data, size_t size) {
    return RegSetValueExW(key, AsWide(entry.valueName.c_str()), 0, type,
                          static_cast<const BYTE*>(data), size);
  };
  if (const auto* text = std::get_if<std::u16string>(&entry.value)) {
    // The size is in bytes and takes in the terminator: "abc" gives 8.
    return set(REG_SZ, text->c_str(), (text->size() + 1) * sizeof(char16_t));
  }
  if (const auto* number = std::get_if<uint32_t>(&entry.value)) {
    return set(REG_DWORD, number, sizeof *number);
  }
  // An entry with neither text nor number only has its key created.
  return ERROR_SUCCESS;
}

LSTATUS Register(std::span<const RegistryEntry> entries) {
  for (const RegistryEntry& entry : entries) {
    RegistryKey key;
    LSTATUS status = ERROR_SUCCESS;
    // Must precede the creation, and takes with it whatever earlier entries wrote at or below this
    // key.
    if (entry.removal == KeyRemoval::AlsoBeforeRegistering) status = RemoveKey(entry.key);
    if (status == ERROR_SUCCESS) {
      status = CreateRegistryKey(HKEY_CLASSES_ROOT, entry.key.c_str(), KEY_WRITE, key);
    }
    if (status == ERROR_SUCCESS) status = SetValue(key.get(), entry);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

LSTATUS Unregister(std::span<const RegistryEntry> entries) {
  LSTATUS firstFailure = ERROR_SUCCESS;
  for (const RegistryEntry& entry : entries) {
    if (entry.removal == KeyRemoval::Never) continue;
    const LSTATUS status = RemoveKey(entry.key);
    // Later failures are dropped, but the loop goes on.
    if (firstFailure == ERROR_SUCCESS) firstFailure = status;
  }
  return firstFailure;
}

}  // namespace

HRESULT RunRegistryScript(uint16_t id, Replacements replacements, Registration direction) {
  const ResourceBytes script = FindModuleResource(OwnModule(), id, "REGISTRY");
  const std::u16string path = ModulePath(OwnModule());
  if (!script || path.empty()) return E_FAIL;

  // Takes the place of any MODULE that the caller supplied.
  replacements["MODULE"] = path;
  const auto entries =
      ParseRegistryScript(std::string(script->begin(), script->end()), replacements);
  if (!entries) return E_FAIL;
  const LSTATUS status =
      direction == Registration::Register ? Register(*entries) : Unregister(*entries);
  return HRESULT_FROM_WIN32(status);
}

std::u16string GuidText(const GUID& guid) {
  // The sizeof counts the terminator: 38 characters and 1 make the 39 that StringFromGUID2 needs.
  char16_t text[sizeof "{00000000-0000-0000-0000-000000000000}"] = {};
  StringFromGUID2(guid, AsWide(text), std::size(text));
  return text;
}

}  // namespace stratify
