#include "platform/invalid_parameter_guard.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace stratify {
namespace {

void Ignore(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

// The handler is the process's, and calls on two threads at once may end in either order: the first
// call to begin takes the host's handler, and the last to end gives it back.
SRWLOCK lock = SRWLOCK_INIT;
int callsUnderWay = 0;
_invalid_parameter_handler hostHandler = nullptr;

}  // namespace

// msvcrt.dll exports no such setter, and its checks return their errors. MinGW links in a stand-in
// there, and the real one with a C runtime that has it.
InvalidParameterGuard::InvalidParameterGuard() noexcept {
  AcquireSRWLockExclusive(&lock);
  if (callsUnderWay++ == 0) hostHandler = _set_invalid_parameter_handler(Ignore);
  ReleaseSRWLockExclusive(&lock);
}

InvalidParameterGuard::~InvalidParameterGuard() {
  AcquireSRWLockExclusive(&lock);
  if (--callsUnderWay == 0) _set_invalid_parameter_handler(hostHandler);
  ReleaseSRWLockExclusive(&lock);
}

}  // namespace stratify
