#include "platform/invalid_parameter_guard.h"

#include <cstdint>
#include <cstdlib>

namespace stratify {
namespace {

void Ignore(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

}  // namespace

// msvcrt.dll exports no such setter, and its checks return their errors. MinGW links in a stand-in
// there, and the real one with a C runtime that has it.
InvalidParameterGuard::InvalidParameterGuard() noexcept
    : previousHandler_(reinterpret_cast<void (*)()>(_set_invalid_parameter_handler(Ignore))) {}

InvalidParameterGuard::~InvalidParameterGuard() {
  _set_invalid_parameter_handler(reinterpret_cast<_invalid_parameter_handler>(previousHandler_));
}

}  // namespace stratify
