#include "native/error_state.h"

#include <cstdio>

#include "platform/per_thread.h"

namespace stratify {
namespace {

constinit PerThread<NativeErrorState> states;
NativeErrorState spare;  // Only written; what it holds is never read back.

using Kind = NativeErrorState::Kind;

void Record(int32_t id, Kind kind, std::string_view text, int32_t extra) {
  NativeErrorState& state = nativeErrorState();
  state.number = id;
  state.kind = kind;
  state.extra = extra;
  state.text[text.copy(state.text, sizeof state.text - 1)] = '\0';
  state.clear = false;
}

void RecordWhileBusy(int32_t id, Kind kind, std::string_view text, int32_t extra) {
  nativeErrorState().busy = true;
  nativeErrorState().lastNumber = id;
  Record(id, kind, text, extra);
  nativeErrorState().busy = false;
}

}  // namespace

NativeErrorState& nativeErrorState() noexcept {
  NativeErrorState* state = states.TryGet();
  return state ? *state : spare;
}

void SetError(int32_t id, std::string_view text, int32_t extra) noexcept {
  if (nativeErrorState().busy) {
    nativeErrorState().lastNumber = NativeErrorStateBusy;
    Record(NativeErrorStateBusy, Kind::WithText, "Cannot perform SetError (1)", extra);
  } else {
    RecordWhileBusy(id, Kind::WithText, text, extra);
  }
}

void SetError(int32_t id, int32_t extra) noexcept {
  if (nativeErrorState().busy) {
    Record(NativeErrorStateBusy, Kind::WithText, "Cannot perform SetError (2)", extra);
  } else if (nativeErrorState().clear) {
    RecordWhileBusy(id, Kind::IdOnly, {}, extra);
  }
}

void SetErrorText(std::string_view text) noexcept {
  Record(0, Kind::WithText, text, 0);
  nativeErrorState().busy = false;
}

void ReportAssertion() noexcept {
  std::string_view file = nativeErrorState().assertion.file;
  file.remove_prefix(file.find_last_of("\\/") + 1);
  file = file.substr(0, file.rfind('.'));

  char text[sizeof nativeErrorState().text];
  std::snprintf(text, sizeof text, "Internal check failed in %.*s, line %d",
                static_cast<int>(file.size()), file.data(), nativeErrorState().assertion.line);
  SetErrorText(text);
  nativeErrorState().assertion = {};
}

bool FailCheck(SourceLocation location) noexcept {
  nativeErrorState().assertion = location;
  ReportAssertion();
  return false;
}

}  // namespace stratify
