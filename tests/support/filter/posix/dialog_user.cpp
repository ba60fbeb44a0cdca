/*
 * Lets DialogUser work the headless settings dialog. The constructor installs a hook, which wraps
 * the dialog's state in a SettingsDialog and has Operate read and answer it until it closes.
 */
#include "tests/support/filter/dialog_user.h"

#include "platform/posix/headless_dialog.h"
#include "resources/settings_dialog.h"

namespace stratify {
namespace {

struct SettingsDialog {
  // Must stay the first member, because the initialisers of the two references below use it.
  HeadlessDialog& state;
  HeadlessDialog::Control& resolution = state.controls[IDC_RESOLUTION];
  HeadlessDialog::Control& visibleObjects = state.controls[IDC_VISIBLE_OBJECTS];

  bool IsOpen() const { return !state.endCode; }

  DialogView View() const {
    const auto [begin, end] = resolution.selection;
    const Scope scope = visibleObjects.checked ? Scope::VisibleObjects : Scope::WholePage;
    return {state.caption.value_or("PSD Export Settings"), resolution.text, resolution.list,
            resolution.text.substr(begin, end - begin),
            visibleObjects.hidden ? std::nullopt : std::optional(scope)};
  }

  void Give(const DialogAnswer& answer) {
    if (answer.pick) resolution.text = resolution.list.at(*answer.pick);
    // Typed text replaces a picked entry when an answer has both. The press comes last, so that it
    // acts on the new values.
    if (answer.type) resolution.text = answer.type;
    if (answer.scope) visibleObjects.checked = answer.scope == Scope::VisibleObjects;
    state.press(answer.press);
  }
};

}  // namespace

DialogUser::DialogUser(std::initializer_list<DialogAnswer> answers) : answers_(answers) {
  nextDialogUser = [this](HeadlessDialog& state) { Operate(SettingsDialog{state}); };
}

// The hook holds `this`, so it must not outlive the object.
DialogUser::~DialogUser() { nextDialogUser = nullptr; }

}  // namespace stratify
