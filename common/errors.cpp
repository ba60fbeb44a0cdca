/*
 * Carries error codes, with their messages, either as exceptions or as results that must be looked
 * at. A CBResult holds a counted reference to a CBException; Check marks that error as seen, and
 * dropping the last reference to an unseen one throws it. Messages are loaded from a string table
 * when first asked for.
 */
#include "common/errors.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/message_box.h"

namespace stratify {

CBException OutOfMemoryFallback(ErrOutOfMemory);

void LoadErrorString(ModuleHandle module, BErrorCode code, MessageBuffer& buffer) noexcept {
  if (LoadModuleString(module, code, buffer)) return;

  MessageBuffer loaded;
  const std::string_view format =
      LoadModuleString(module, ErrUndefined, loaded) ? loaded.data() : "Undefined error - %u";
  // The table may be another program's, so its text never serves as a printf format.
  const size_t place = format.find("%u");
  // Only a loaded text can lack the "%u", since the fallback has one, so `loaded` is filled here.
  if (place == format.npos) {
    buffer = loaded;
  } else {
    // Pastes the number between the two halves: for code 325 the fallback splits at 18 and gives
    // "Undefined error - 325".
    std::snprintf(buffer.data(), buffer.size(), "%.*s%u%s", static_cast<int>(place), format.data(),
                  static_cast<unsigned>(code), format.data() + place + 2);
  }
}

void ShowWarning(BErrorCode code) noexcept {
  ShowMessageBox(CBException(code).MessageText(OwnModule()), "Warning");
}

CBException::CBException(const CBException& other) : std::exception(other), code_(other.code_) {
  *this = other;
}

CBException& CBException::operator=(const CBException& other) {
  longMessage_ = other.longMessage_;
  shortMessage_ = other.shortMessage_;
  hasMessage_ = other.hasMessage_;
  code_ = other.code_;
  return *this;
}

const char* CBException::what() const noexcept { return MessageText(MainModule()); }

void CBException::Throw() const { throw CBException(*this); }

const char* CBException::MessageText(ModuleHandle module) const noexcept {
  // The text is loaded once and kept, so a later call with another module still gets the first
  // module's message.
  if (!std::exchange(hasMessage_, true)) LoadErrorString(module, code_, shortMessage_);
  return longMessage_.empty() ? shortMessage_.data() : longMessage_.c_str();
}

void CBException::SetMessage(std::string_view text) {
  // 511 characters still fit beside the terminator; 512 go to longMessage_. A short text has to
  // clear longMessage_, which MessageText prefers.
  if (text.size() < shortMessage_.size()) {
    shortMessage_[text.copy(shortMessage_.data(), text.size())] = '\0';
    longMessage_.clear();
  } else {
    longMessage_ = text;
  }
  hasMessage_ = true;
}

void CBException::Release() {
  if (--references_ > 0) return;
  // Throw sends a copy, so `owner` can delete this object while the stack unwinds. With another
  // exception under way, a second one from a destructor would end the program.
  const std::unique_ptr<CBException> owner(heapOwned_ ? this : nullptr);
  if (unchecked_ && code_ != ErrNone && std::uncaught_exceptions() == 0) Throw();
}

CBResult::CBResult(const CBResult& other) noexcept : error_(other.error_) {
  if (error_) error_->AddRef();
}

CBResult::~CBResult() noexcept(false) {
  if (error_) error_->Release();
}

void CBResult::Set(BErrorCode code) {
  // Check marks the old error as seen, which keeps Release from throwing it.
  if (Check() != ErrNone) std::exchange(error_, nullptr)->Release();
  if (code == ErrNone) return;
  error_ = new (std::nothrow) CBException(code, /*heapOwned=*/true);
  if (!error_) error_ = &OutOfMemoryFallback;
  error_->unchecked_ = true;
  error_->AddRef();
}

BErrorCode CBResult::Check() noexcept {
  if (!error_) return ErrNone;
  // The flag lies in the shared error, so checking one copy of a result settles it for all copies.
  error_->unchecked_ = false;
  return error_->Code();
}

}  // namespace stratify
