#pragma once

#include <functional>
#include <string>

namespace stratify {

// Shows ANSI text in a box without owner or icon, and returns when the user has pressed OK. Where
// no box can be shown, as on Linux, it writes a line to standard error.
void ShowMessageBox(const char* text, const char* caption) noexcept;

// While it lives, the message boxes of this thread, whichever module shows them, go to `listener`
// as UTF-8 and wait for nobody. For programs without a user: the stand-in host and the tests.
// Captures nest, and the innermost one hears.
class MessageBoxCapture {
 public:
  using Listener = std::function<void(const std::string& caption, const std::string& text)>;

  explicit MessageBoxCapture(Listener listener);
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;
  ~MessageBoxCapture();

 private:
  Listener listener_;
  const Listener* outer_;
};

}  // namespace stratify
