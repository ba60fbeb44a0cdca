#pragma once

#include <windows.h>

#include <functional>

namespace stratify {

// Calls `action` once, from the dialog's own message loop, when this thread next has the settings
// dialog on the screen. A later call replaces it, and an empty one ends the watch.
void OnNextSettingsDialog(std::function<void(HWND dialog)> action);

}  // namespace stratify
