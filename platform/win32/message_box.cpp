/*
 * Shows a message box without an owner window, or writes to standard error if that fails.
 */
#include "platform/message_box.h"

#include <windows.h>

#include <cstdio>

namespace stratify {

void ShowMessageBox(const char* text, const char* caption) noexcept {
  if (MessageBoxA(nullptr, text, caption, MB_OK) > 0) return;
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
}

}  // namespace stratify
