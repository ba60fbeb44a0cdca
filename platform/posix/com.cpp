#include "platform/com.h"

#include <cstring>

namespace stratify {
namespace {

// A BSTR is the middle of a block: its length in units, the units, a terminator.
constexpr size_t kLengthUnits = sizeof(size_t) / sizeof(char16_t);

}  // namespace

void FreeBstr(BSTR text) noexcept {
  if (text) delete[](text - kLengthUnits);
}

Bstr MakeBstr(std::u16string_view text) {
  const size_t length = text.size();
  Bstr result(new char16_t[kLengthUnits + length + 1]() + kLengthUnits);
  std::memcpy(result.get() - kLengthUnits, &length, sizeof length);
  text.copy(result.get(), length);
  return result;
}

std::u16string_view BstrView(BSTR text) noexcept {
  if (!text) return {};
  size_t length;
  std::memcpy(&length, text - kLengthUnits, sizeof length);
  return {text, length};
}

ComInitialisation::ComInitialisation() noexcept = default;
ComInitialisation::~ComInitialisation() = default;

HRESULT CreateCompoundFile(const char16_t*, DWORD, IStorage** storage) noexcept {
  *storage = nullptr;
  return E_NOTIMPL;
}

}  // namespace stratify
