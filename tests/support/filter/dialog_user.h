#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/modal_dialog.h"

namespace stratify {

enum class Scope { VisibleObjects, WholePage };

// What a user does in the settings dialog, in this order. What is not given stays as it is.
struct DialogAnswer {
  std::optional<size_t> pick = {};  // An entry of the list of resolutions.
  const char* type = nullptr;
  std::optional<Scope> scope = {};
  int press = kDialogOk;
};

// What a user sees in the settings dialog.
struct DialogView {
  std::string caption;
  std::string resolution;
  std::vector<std::string> list;
  std::string selectedText;
  std::optional<Scope> scope;  // Nothing when the choice is not shown.
};

// Answers the thread's next settings dialog, whichever module shows it; on Windows it works the
// real controls. It gives its answers in turn while the dialog stays open, and then cancels. A
// refused value brings a message box, so a MessageBoxLog has to be alive for that.
//   DialogUser user({{.type = "150", .scope = Scope::WholePage}});
class DialogUser {
 public:
  explicit DialogUser(std::initializer_list<DialogAnswer> answers);
  DialogUser(const DialogUser&) = delete;
  DialogUser& operator=(const DialogUser&) = delete;
  ~DialogUser();

  // The dialog as it was before each answer, and before the cancelling; none if none was shown.
  const std::vector<DialogView>& Views() const { return views_; }

 private:
  // `Dialog` has IsOpen(), View() and Give(answer).
  template <typename Dialog>
  void Operate(Dialog dialog) {
    answers_.push_back({.press = kDialogCancel});
    for (const DialogAnswer& answer : answers_) {
      if (!dialog.IsOpen()) return;
      views_.push_back(dialog.View());
      dialog.Give(answer);
    }
  }

  std::vector<DialogAnswer> answers_;
  std::vector<DialogView> views_;
};

}  // namespace stratify
