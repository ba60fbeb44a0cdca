/*
 * Runs a dialog without windows. DoModal keeps the control values in a local HeadlessDialog, lets
 * the dialog fill them through InitDialog, and then hands them to the thread's waiting user, whose
 * button presses come back as Command messages. The other methods reach the same state through
 * window_, so they work only while DoModal is running.
 */
#include "platform/modal_dialog.h"

#include "platform/posix/headless_dialog.h"

namespace stratify {
namespace {

HeadlessDialog& StateOf(WindowHandle window) { return *static_cast<HeadlessDialog*>(window); }

HeadlessDialog::Control& Control(WindowHandle window, int id) {
  // The map makes a control on first use, so even reading an unknown id adds one that is empty,
  // unchecked and visible.
  return StateOf(window).controls[id];
}

}  // namespace

thread_local std::function<void(HeadlessDialog&)> nextDialogUser;

WindowHandle ActiveWindow() noexcept { return nullptr; }

int ModalDialog::DoModal(WindowHandle) {
  HeadlessDialog state;
  state.press = [this](int button) {
    ProcessWindowMessage({DialogMessage::Kind::Command, button});
  };
  window_ = &state;
  ProcessWindowMessage({DialogMessage::Kind::InitDialog});
  // The user is taken out before it is called, so a second dialog that opens meanwhile does not
  // get the same one.
  if (const auto user = std::exchange(nextDialogUser, nullptr)) user(state);
  window_ = nullptr;
  return state.endCode.value_or(kDialogCancel);
}

// Only records the code. The dialog ends when the user function returns, and a later call replaces
// the earlier code.
void ModalDialog::End(int code) { StateOf(window_).endCode = code; }

void ModalDialog::SetCaption(const std::string& caption) { StateOf(window_).caption = caption; }

std::string ModalDialog::TextOf(int control, size_t maxLength) const {
  return Control(window_, control).text.substr(0, maxLength);
}

void ModalDialog::SetText(int control, const std::string& text) {
  Control(window_, control).text = text;
}

bool ModalDialog::IsChecked(int button) const { return Control(window_, button).checked; }

void ModalDialog::Check(int button) { Control(window_, button).checked = true; }

void ModalDialog::AddListEntry(int comboBox, const std::string& text) {
  Control(window_, comboBox).list.push_back(text);
}

void ModalDialog::SelectListEntry(int comboBox, size_t index) {
  // Selecting copies the entry into the control's text; at() throws when the index is beyond the
  // list.
  SetText(comboBox, Control(window_, comboBox).list.at(index));
}

void ModalDialog::SelectText(int comboBox, size_t begin, size_t end) {
  Control(window_, comboBox).selection = {begin, end};
}

void ModalDialog::Hide(int control) { Control(window_, control).hidden = true; }

// Nothing has a place or a size.
int ModalDialog::TopOf(int) const { return 0; }
void ModalDialog::SetTop(int, int) {}
void ModalDialog::Shorten(int) {}

}  // namespace stratify
