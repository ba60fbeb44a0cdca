#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/resources.h"

namespace stratify {

// Each code is also the id of its message in the string table.
enum BErrorCode : uint32_t {
  ErrNone = 0,
  ErrInvalidParameter = 101,
  ErrOutOfMemory = 102,
  ErrInvalidState = 110,
  ErrFileCreate = 200,
  ErrFileOpen = 201,
  ErrFileRead = 202,
  ErrFileWrite = 203,
  ErrFileDelete = 204,
  ErrFileSize = 208,
  ErrInvalidPsd = 325,
  ErrCorruptJpeg = 512,
  ErrUnsupportedChannels = 543,
  ErrUnsupportedCompression = 544,
  ErrUnsupportedDepth = 545,
  ErrUnsupportedFeatures = 562,
  ErrUnsupportedLayerEffects = 566,
  ErrUnsupportedObjectEffects = 567,
  ErrUnsupportedColourMode = 569,
  ErrWrongResolution = 5013,
  ErrTextTemplate = 5017,
  ErrTooManyLayers = 5019,
  ErrTooManyLayerRecords = 5020,
  ErrNoLayers = 5021,
  ErrUndefined = 65535,
};

// Room for a message from the string table, with its terminator.
using MessageBuffer = std::array<char, 512>;

// The message of `code`, or a general one where the module has none.
void LoadErrorString(ModuleHandle module, BErrorCode code, MessageBuffer& buffer) noexcept;

// Shows the message of `code` in a box captioned "Warning".
void ShowWarning(BErrorCode code) noexcept;

// An error code with its message. Needs no memory unless it is given a long message of its own.
class CBException : public std::exception {
 public:
  explicit CBException(BErrorCode code, bool heapOwned = false, bool unchecked = false) noexcept
      : code_(code), heapOwned_(heapOwned), unchecked_(unchecked) {}

  // A copy has the code and the message, no references and neither flag.
  CBException(const CBException& other);
  CBException& operator=(const CBException& other);

  BErrorCode Code() const noexcept { return code_; }

  // The message from the string table of the process's executable; see MessageText for ours.
  const char* what() const noexcept override;

  [[noreturn]] virtual void Throw() const;

  // The message that was set, or else the one from the string table of `module`.
  virtual const char* MessageText(ModuleHandle module) const noexcept;

  void SetMessage(std::string_view text);

  void AddRef() noexcept { ++references_; }

  // Dropping the last reference throws an error that nobody has looked at, unless another exception
  // is on its way, and deletes a heap-owned object.
  void Release();

 private:
  friend class CBResult;

  BErrorCode code_;
  std::atomic<int32_t> references_ = 0;
  bool heapOwned_ = false;
  bool unchecked_ = false;
  mutable bool hasMessage_ = false;
  mutable MessageBuffer shortMessage_{};
  std::string longMessage_;
};

// Takes the place of an error object for which no memory is left.
extern CBException OutOfMemoryFallback;

// A result that must be looked at: an error dropped without Check is thrown.
class [[nodiscard]] CBResult {
 public:
  CBResult(BErrorCode code = ErrNone) { Set(code); }
  CBResult(const CBResult& other) noexcept;
  CBResult& operator=(const CBResult&) = delete;
  ~CBResult() noexcept(false);

  // Replaces the error held, which never throws it.
  void Set(BErrorCode code);

  BErrorCode Check() noexcept;

 private:
  CBException* error_ = nullptr;
};

inline void ThrowIfError(BErrorCode code) {
  if (code != ErrNone) throw CBException(code);
}

// The outcome of a checked conversion; ErrInvalidParameter is thrown when the value did not fit.
template <typename Value>
Value FitOrThrow(const std::optional<Value>& converted) {
  if (!converted) throw CBException(ErrInvalidParameter);
  return *converted;
}

// Runs `work`, which answers a code or nothing, and turns the errors it throws into codes.
template <typename Work>
BErrorCode ErrorCodeOf(Work&& work) {
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      return ErrNone;
    } else {
      return work();
    }
  } catch (const CBException& error) {
    return error.Code();
  } catch (BErrorCode code) {
    return code;
  } catch (const std::bad_alloc&) {
    return ErrOutOfMemory;
  } catch (const std::length_error&) {  // A container was asked for more than it can address.
    return ErrOutOfMemory;
  }
}

}  // namespace stratify
