#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace stratify {

// Collects the message boxes shown while it lives, each as "caption: text".
struct MessageBoxLog {
  std::vector<std::string> lines;
  MessageBoxCapture capture{[this](const std::string& caption, const std::string& text) {
    lines.push_back(caption + ": " + text);
  }};
};

}  // namespace stratify
