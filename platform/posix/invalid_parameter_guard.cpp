#include "platform/invalid_parameter_guard.h"

namespace stratify {

// This C library has no parameter check that ends the process.
InvalidParameterGuard::InvalidParameterGuard() noexcept = default;
InvalidParameterGuard::~InvalidParameterGuard() = default;

}  // namespace stratify
