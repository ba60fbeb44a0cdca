/*
 * Runs a dialog template of this module and hands its initialisation and commands to
 * ProcessWindowMessage. DoModal passes the object through the system to Receive, which keeps it in
 * the window's user data and notes the window in window_. The other methods work on that window,
 * so they are of use only from the first WM_INITDIALOG until the dialog closes.
 */
#include "platform/modal_dialog.h"

#include <windows.h>

#include <new>
#include <system_error>
#include <utility>

#include "platform/win32/module_handle.h"

namespace stratify {
namespace {

// Codes pass to EndDialog and back out of DoModal untranslated.
static_assert(kDialogOk == IDOK && kDialogCancel == IDCANCEL);

HWND AsWindow(WindowHandle window) { return static_cast<HWND>(window); }

HWND Control(WindowHandle dialog, int id) { return GetDlgItem(AsWindow(dialog), id); }

POINT PositionOf(WindowHandle dialog, int control) {
  RECT bounds{};
  GetWindowRect(Control(dialog, control), &bounds);
  // From screen coordinates to the dialog's client area, the ones in which SetWindowPos places a
  // child.
  MapWindowPoints(nullptr, AsWindow(dialog), reinterpret_cast<POINT*>(&bounds), 2);
  return {bounds.left, bounds.top};
}

}  // namespace

struct ModalDialog::Procedure {
  static INT_PTR CALLBACK Receive(HWND window, UINT message, WPARAM word, LPARAM data) noexcept {
    // Some messages, such as WM_SETFONT, arrive before this one. The user data is still null then,
    // and they are left to the system.
    if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, data);
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (!dialog || (message != WM_INITDIALOG && message != WM_COMMAND)) return FALSE;

    dialog->window_ = window;
    try {
      // Only the control's id is passed on; the notification code in the high word is dropped.
      return dialog->ProcessWindowMessage(
          message == WM_COMMAND ? DialogMessage{DialogMessage::Kind::Command, LOWORD(word)}
                                : DialogMessage{DialogMessage::Kind::InitDialog});
    } catch (...) {
      // The system's frames lie between here and DoModal, and cannot be unwound.
      dialog->thrown_ = std::current_exception();
      // Works even if the initialisation threw, since window_ is set before the handler runs.
      dialog->End(kDialogCancel);
      return TRUE;
    }
  }
};

WindowHandle ActiveWindow() noexcept { return GetActiveWindow(); }

int ModalDialog::DoModal(WindowHandle parent) {
  const INT_PTR code =
      DialogBoxParamA(SystemHandle(OwnModule()), MAKEINTRESOURCEA(resourceId_), AsWindow(parent),
                      Procedure::Receive, reinterpret_cast<LPARAM>(this));
  // Looked at before the code, which would pass for an ordinary cancel. The exchange leaves the
  // object ready for another run.
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  // The system answers 0 or -1 when it could not run the dialog, so End must be given positive
  // codes.
  if (code <= 0) throw std::system_error(GetLastError(), std::system_category(), "dialog");
  return static_cast<int>(code);
}

void ModalDialog::End(int code) { EndDialog(AsWindow(window_), code); }

void ModalDialog::SetCaption(const std::string& caption) {
  SetWindowTextA(AsWindow(window_), caption.c_str());
}

std::string ModalDialog::TextOf(int control, size_t maxLength) const {
  // The system counts the terminator in the room it is given: with maxLength 3 the buffer holds 4,
  // and "abcdef" is read as "abc".
  std::string text(maxLength + 1, '\0');
  text.resize(GetWindowTextA(Control(window_, control), text.data(), text.size()));
  return text;
}

void ModalDialog::SetText(int control, const std::string& text) {
  SetWindowTextA(Control(window_, control), text.c_str());
}

bool ModalDialog::IsChecked(int button) const {
  return IsDlgButtonChecked(AsWindow(window_), button) == BST_CHECKED;
}

void ModalDialog::Check(int button) { CheckDlgButton(AsWindow(window_), button, BST_CHECKED); }

void ModalDialog::AddListEntry(int comboBox, const std::string& text) {
  const auto entry = reinterpret_cast<LPARAM>(text.c_str());
  if (SendMessageA(Control(window_, comboBox), CB_ADDSTRING, 0, entry) == CB_ERRSPACE) {
    throw std::bad_alloc();
  }
}

void ModalDialog::SelectListEntry(int comboBox, size_t index) {
  SendMessageA(Control(window_, comboBox), CB_SETCURSEL, index, 0);
}

void ModalDialog::SelectText(int comboBox, size_t begin, size_t end) {
  // Each position travels in 16 bits: 2 and 5 become 0x00050002.
  SendMessageA(Control(window_, comboBox), CB_SETEDITSEL, 0, MAKELPARAM(begin, end));
}

void ModalDialog::Hide(int control) { ShowWindow(Control(window_, control), SW_HIDE); }

int ModalDialog::TopOf(int control) const { return PositionOf(window_, control).y; }

void ModalDialog::SetTop(int control, int top) {
  SetWindowPos(Control(window_, control), nullptr, PositionOf(window_, control).x, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ModalDialog::Shorten(int distance) {
  // The outer size, caption and borders included, as SetWindowPos expects it. A negative distance
  // makes the dialog taller.
  RECT bounds{};
  GetWindowRect(AsWindow(window_), &bounds);
  SetWindowPos(AsWindow(window_), nullptr, 0, 0, bounds.right - bounds.left,
               bounds.bottom - bounds.top - distance, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace stratify
