#include "platform/error_info.h"

#include <utility>

namespace stratify {
namespace {

thread_local std::optional<ErrorInformation> current;

}  // namespace

void SetErrorInformation(REFCLSID, std::u16string_view description) {
  current = ErrorInformation{{}, std::u16string(description)};
}

void ClearErrorInformation() noexcept { current.reset(); }

std::optional<ErrorInformation> TakeErrorInformation() {
  return std::exchange(current, std::nullopt);
}

}  // namespace stratify
