#pragma once

// How a failure reaches the host: as an HRESULT, with its message as COM error information.

#include <exception>
#include <string_view>

#include "filter/strings.h"
#include "platform/com.h"
#include "platform/error_info.h"
#include "platform/invalid_parameter_guard.h"

namespace stratify {

// Each of these answers E_OUTOFMEMORY, and leaves no message, when there is no memory for one.

// Reports ANSI text. Answers DISP_E_EXCEPTION.
HRESULT ReportErrorText(std::string_view text) noexcept;

// Reports an entry of the string table. Answers an interface error whose code is `id`.
HRESULT ReportErrorString(StringId id) noexcept;

// Reports an entry of the string table as the message of a failure, as the text of a BErrorCode is
// reported. Answers DISP_E_EXCEPTION.
HRESULT ReportFailure(StringId id) noexcept;

// Reports the message of the exception being handled. Answers DISP_E_EXCEPTION.
HRESULT ReportCurrentException() noexcept;

// The frame of every call from the host: answers the HRESULT of `work`, or reports what it throws.
//
// COM is the host's to set up on its threads. On a thread without an apartment, the frame borrows
// one for the length of the call, so that the error information and all else the call asks of COM
// work.
template <typename Work>
HRESULT GuardHostCall(Work&& work) noexcept {
  const InvalidParameterGuard guard;
  const ComInitialisation com;
  // In the DLL a thread's exception state is allocated on first use, and failing at that ends the
  // process. So that use must not be left to the throw that says memory has run out.
  [[maybe_unused]] const volatile int firstUse = std::uncaught_exceptions();
  // Or the host would take an older message for that of a failure which has none.
  ClearErrorInformation();
  try {
    return work();
  } catch (...) {
    return ReportCurrentException();
  }
}

}  // namespace stratify
