#pragma once

// What a dialog is where there are no windows: the values of its controls.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stratify {

struct HeadlessDialog {
  struct Control {
    std::string text;
    std::vector<std::string> list;
    std::pair<size_t, size_t> selection;
    bool checked = false;
    bool hidden = false;
  };

  std::optional<std::string> caption;  // When it is not the resource's.
  std::map<int, Control> controls;
  std::optional<int> endCode;
  std::function<void(int button)> press;
};

// Operates the thread's next dialog, once. A dialog that is left open is cancelled.
extern thread_local std::function<void(HeadlessDialog&)> nextDialogUser;

}  // namespace stratify
