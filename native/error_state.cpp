#include "native/error_state.h"

#include <cstdio>

#include "platform/per_thread.h"

namespace stratify {
namespace {

constinit PerThread<NativeErrorState> states;
// Where a thread records that has no memory for a state of its own; all such threads share it.
NativeErrorState spare;

using Kind = NativeErrorState::Kind;

void Record(NativeErrorState& state, int32_t id, Kind kind, std::string_view text, int32_t extra) {
  state.number = id;
  state.kind = kind;
  state.extra = extra;
  state.text[text.copy(state.text, sizeof state.text - 1)] = '\0';
  state.clear = false;
}

void RecordWhileBusy(NativeErrorState& state, int32_t id, Kind kind, std::string_view text,
                     int32_t extra) {
  state.busy = true;
  state.lastNumber = id;
  Record(state, id, kind, text, extra);
  state.busy = false;
}

}  // namespace

NativeErrorState& nativeErrorState() noexcept {
  NativeErrorState* state = states.TryGet();
  return state ? *state : spare;
}

void SetError(int32_t id, std::string_view text, int32_t extra) noexcept {
  NativeErrorState& state = nativeErrorState();
  if (state.busy) {
    state.lastNumber = NativeErrorStateBusy;
    Record(state, NativeErrorStateBusy, Kind::WithText, "Cannot perform SetError (1)", extra);
  } else {
    RecordWhileBusy(state, id, Kind::WithText, text, extra);
  }
}

void SetError(int32_t id, int32_t extra) noexcept {
  NativeErrorState& state = nativeErrorState();
  if (state.busy) {
    Record(state, NativeErrorStateBusy, Kind::WithText, "Cannot perform SetError (2)", extra);
  } else if (state.clear) {
    RecordWhileBusy(state, id, Kind::IdOnly, {}, extra);
  }
}

void SetErrorText(std::string_view text) noexcept {
  NativeErrorState& state = nativeErrorState();
  Record(state, 0, Kind::WithText, text, 0);
  state.busy = false;
}

void ReportAssertion() noexcept {
  NativeErrorState& state = nativeErrorState();
  std::string_view file = state.assertion.file;
  file.remove_prefix(file.find_last_of("\\/") + 1);
  file = file.substr(0, file.rfind('.'));

  char text[sizeof state.text];
  std::snprintf(text, sizeof text, "Internal check failed in %.*s, line %d",
                static_cast<int>(file.size()), file.data(), state.assertion.line);
  SetErrorText(text);
  state.assertion = {};
}

bool FailCheck(SourceLocation location) noexcept {
  nativeErrorState().assertion = location;
  ReportAssertion();
  return false;
}

}  // namespace stratify
