#pragma once

// Modal dialogs from the module's resources, with ANSI text. Linux shows none: there a dialog is
// cancelled unless a test operates it (platform/posix/headless_dialog.h).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace stratify {

using WindowHandle = void*;

// This thread's active window; null when it has none.
WindowHandle ActiveWindow() noexcept;

// The ids of the two usual buttons, which are also what a dialog ends with.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

struct DialogMessage {
  enum class Kind { InitDialog, Command };

  Kind kind;
  int control = 0;  // Where a command comes from.
};

class ModalDialog {
 public:
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Runs the dialog and answers the code that it was ended with. What ProcessWindowMessage throws
  // closes the dialog and is thrown from here. A dialog that cannot be shown throws too.
  int DoModal(WindowHandle parent);

 protected:
  explicit ModalDialog(uint16_t resourceId) : resourceId_(resourceId) {}
  virtual ~ModalDialog() = default;

  // Answers whether it has handled the message. It alone may call what follows.
  virtual bool ProcessWindowMessage(const DialogMessage& message) = 0;

  // `code` is positive.
  void End(int code);
  void SetCaption(const std::string& caption);

  std::string TextOf(int control, size_t maxLength) const;
  void SetText(int control, const std::string& text);

  bool IsChecked(int button) const;
  void Check(int button);

  void AddListEntry(int comboBox, const std::string& text);
  void SelectListEntry(int comboBox, size_t index);
  // Selects the characters from `begin` up to `end` in the edit field.
  void SelectText(int comboBox, size_t begin, size_t end);

  // The layout, in pixels from the top of the dialog's inside.
  void Hide(int control);
  int TopOf(int control) const;
  void SetTop(int control, int top);
  void Shorten(int distance);

 private:
  struct Procedure;

  [[maybe_unused]] uint16_t resourceId_;
  WindowHandle window_ = nullptr;
  std::exception_ptr thrown_;
};

}  // namespace stratify
