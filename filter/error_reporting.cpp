#include "filter/error_reporting.h"

#include <new>

#include "common/errors.h"
#include "filter/identifiers.h"
#include "platform/code_page.h"

namespace stratify {
namespace {

// Severity error, facility FACILITY_ITF.
constexpr uint32_t kInterfaceError = 0x80040000;

template <typename Message>
HRESULT Report(HRESULT result, Message message) noexcept {
  ClearErrorInformation();
  try {
    SetErrorInformation(CLSID_Filter, AnsiToUtf16(message()));
    return result;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT ReportException(const CBException& error) noexcept {
  return ReportErrorText(error.MessageText(OwnModule()));
}

}  // namespace

HRESULT ReportErrorText(std::string_view text) noexcept {
  return Report(DISP_E_EXCEPTION, [&] { return text; });
}

HRESULT ReportErrorString(StringId id) noexcept {
  return Report(static_cast<HRESULT>(kInterfaceError | static_cast<uint32_t>(id)),
                [&] { return LoadFilterString(id, "Unknown Error"); });
}

HRESULT ReportFailure(StringId id) noexcept {
  return ReportException(CBException(static_cast<BErrorCode>(id)));
}

HRESULT ReportCurrentException() noexcept {
  try {
    throw;
  } catch (const CBException& error) {
    return ReportException(error);  // It may carry a message of its own.
  } catch (...) {
    try {
      return ReportException(CBException(ErrorCodeOf([] { throw; })));
    } catch (...) {
      return ReportException(CBException(ErrUndefined));
    }
  }
}

}  // namespace stratify
