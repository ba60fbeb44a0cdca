/*
 * Stands in for the user of the settings dialog: reads the controls into a DialogView and carries
 * out a DialogAnswer, all through window messages. The constructor leaves an action that captures
 * this with the dialog watch, and the destructor clears the watch so that the action cannot run on
 * a dead object.
 */
#include "tests/support/filter/dialog_user.h"

#include "resources/settings_dialog.h"
#include "tests/support/filter/win32/dialog_watch.h"

namespace stratify {
namespace {

// WM_GETTEXT is told this room, but CB_GETLBTEXT takes an index in its place, so a list entry must
// fit with its zero.
constexpr size_t kTextRoom = 1024;

// The answer to a message that fills a buffer and answers the length.
std::string AskText(HWND window, UINT message, WPARAM argument = kTextRoom) {
  std::string text(kTextRoom, '\0');
  text.resize(SendMessageA(window, message, argument, reinterpret_cast<LPARAM>(text.data())));
  return text;
}

struct SettingsDialog {
  HWND window;
  // Initialised from window, so it has to be declared after it.
  HWND resolution = GetDlgItem(window, IDC_RESOLUTION);

  bool IsOpen() const { return IsWindowVisible(window); }

  DialogView View() const {
    DialogView view;
    view.caption = AskText(window, WM_GETTEXT);
    view.resolution = AskText(resolution, WM_GETTEXT);
    for (LRESULT i = 0; i < SendMessageA(resolution, CB_GETCOUNT, 0, 0); ++i) {
      view.list.push_back(AskText(resolution, CB_GETLBTEXT, i));
    }
    const LRESULT selection = SendMessageA(resolution, CB_GETEDITSEL, 0, 0);
    // The end is cut first, so that the start still counts from the front: 1 to 3 of "150.5" gives
    // "50".
    view.selectedText = view.resolution.substr(0, HIWORD(selection)).substr(LOWORD(selection));
    if (IsWindowVisible(GetDlgItem(window, IDC_VISIBLE_OBJECTS))) {
      const bool visibleOnly = IsDlgButtonChecked(window, IDC_VISIBLE_OBJECTS);
      view.scope = visibleOnly ? Scope::VisibleObjects : Scope::WholePage;
    }
    return view;
  }

  // Typed text replaces a picked entry, and the button comes last because it may close the dialog.
  void Give(const DialogAnswer& answer) {
    if (answer.pick) SendMessageA(resolution, CB_SETCURSEL, *answer.pick, 0);
    if (answer.type) SetWindowTextA(resolution, answer.type);
    if (answer.scope)
      Click(answer.scope == Scope::WholePage ? IDC_WHOLE_PAGE : IDC_VISIBLE_OBJECTS);
    Click(answer.press);
  }

  void Click(int button) { SendDlgItemMessageA(window, button, BM_CLICK, 0, 0); }
};

}  // namespace

DialogUser::DialogUser(std::initializer_list<DialogAnswer> answers) : answers_(answers) {
  OnNextSettingsDialog([this](HWND window) { Operate(SettingsDialog{window}); });
}

DialogUser::~DialogUser() { OnNextSettingsDialog(nullptr); }

}  // namespace stratify
