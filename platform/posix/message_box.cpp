/*
 * Passes a message to the calling thread's innermost listener, or prints it to standard error when
 * there is none or memory runs out.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <new>
#include <utility>

namespace stratify {
namespace {

thread_local const MessageBoxCapture::Listener* currentListener = nullptr;

}  // namespace

void ShowMessageBox(const char* text, const char* caption) noexcept {
  try {
    if (currentListener) return (*currentListener)(caption, text);
  } catch (const std::bad_alloc&) {
    // Standard error needs no memory.
  }
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

// The thread's pointer leads into this object, so captures have to end on their own thread, in the
// reverse order of their making.
MessageBoxCapture::MessageBoxCapture(Listener listener)
    : listener_(std::move(listener)), outer_(std::exchange(currentListener, &listener_)) {}

MessageBoxCapture::~MessageBoxCapture() { currentListener = outer_; }

}  // namespace stratify
