/*
 * Looks for a visible settings dialog of the current thread at each timer tick and runs the
 * pending action on it. There is one action and one timer for the process.
 */
#include "tests/support/filter/win32/dialog_watch.h"

#include <utility>

#include "resources/settings_dialog.h"

namespace stratify {
namespace {

std::function<void(HWND)> pendingAction;
UINT_PTR timer = 0;

BOOL CALLBACK ActIfSettingsDialog(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || !GetDlgItem(window, IDC_RESOLUTION)) return TRUE;
  // Taken out before the watch ends, so that the action can itself set the next watch.
  const auto action = std::move(pendingAction);
  OnNextSettingsDialog(nullptr);
  action(window);
  return FALSE;
}

void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
  if (pendingAction) EnumThreadWindows(GetCurrentThreadId(), ActIfSettingsDialog, 0);
}

}  // namespace

void OnNextSettingsDialog(std::function<void(HWND)> action) {
  if (timer) KillTimer(nullptr, timer);
  pendingAction = std::move(action);
  timer = pendingAction ? SetTimer(nullptr, 0, USER_TIMER_MINIMUM, Look) : 0;
}

}  // namespace stratify
