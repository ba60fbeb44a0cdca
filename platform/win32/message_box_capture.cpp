// Apart from ShowMessageBox, so that the DLL does not carry it.

#include <windows.h>

#include <new>
#include <system_error>
#include <utility>

#include "platform/message_box.h"
#include "platform/unicode.h"
#include "platform/win32/wide.h"

namespace stratify {
namespace {

constexpr ULONG_PTR kDialogClassAtom = 0x8002;

thread_local const MessageBoxCapture::Listener* currentListener = nullptr;
thread_local HHOOK hook = nullptr;

bool HasClass(HWND window, const wchar_t* name) {
  wchar_t actual[16];
  return GetClassNameW(window, actual, std::size(actual)) && lstrcmpiW(actual, name) == 0;
}

// The control that holds a message box's text; null for any other window. A message box is a dialog
// of buttons and static controls alone, and its text comes last.
HWND MessageOf(HWND window) {
  if (GetClassLongPtrW(window, GCW_ATOM) != kDialogClassAtom) return nullptr;
  HWND message = nullptr;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HasClass(child, L"Button")) continue;
    if (!HasClass(child, L"Static")) return nullptr;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) message = child;
  }
  return message;
}

std::string TextOf(HWND window) {
  std::u16string text(GetWindowTextLengthW(window) + 1, 0);
  text.resize(GetWindowTextW(window, AsWide(text.data()), text.size()));
  return Utf16ToUtf8(text);
}

void Capture(HWND window) noexcept {
  const HWND message = MessageOf(window);
  if (!message) return;
  try {
    (*currentListener)(TextOf(window), TextOf(message));
    EndDialog(window, IDOK);
  } catch (const std::bad_alloc&) {
    EndDialog(window, 0);  // As a box that could not be shown, which goes to standard error.
  }
}

// A dialog has its texts, and is not yet on the screen, when it has handled WM_INITDIALOG.
LRESULT CALLBACK AfterMessage(int code, WPARAM sentByThisThread, LPARAM details) {
  const auto* handled = reinterpret_cast<const CWPRETSTRUCT*>(details);
  if (code == HC_ACTION && handled->message == WM_INITDIALOG) Capture(handled->hwnd);
  return CallNextHookEx(nullptr, code, sentByThisThread, details);
}

}  // namespace

MessageBoxCapture::MessageBoxCapture(Listener listener)
    : listener_(std::move(listener)), outer_(currentListener) {
  if (!outer_) {
    hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
    if (!hook) throw std::system_error(GetLastError(), std::system_category(), "message hook");
  }
  currentListener = &listener_;
}

MessageBoxCapture::~MessageBoxCapture() {
  currentListener = outer_;
  if (!outer_) UnhookWindowsHookEx(hook);
}

}  // namespace stratify
