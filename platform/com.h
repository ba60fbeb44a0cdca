#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/owner.h"
#include "system_com.h"

namespace stratify {

// Owns one reference to a COM object.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : ComPtr(Share(other.object_)) {}
  ComPtr(ComPtr&& other) noexcept : object_(other.Detach()) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference that the caller holds.
  static ComPtr Adopt(Interface* object) {
    ComPtr owner;
    owner.object_ = object;
    return owner;
  }

  // Adds a reference of its own.
  static ComPtr Share(Interface* object) {
    if (object) object->AddRef();
    return Adopt(object);
  }

  Interface* Get() const { return object_; }
  Interface* operator->() const { return object_; }
  Interface& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Lets go of the object, and answers the place for a call to store a new one.
  Interface** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  Interface* Detach() { return std::exchange(object_, nullptr); }

  void Reset() {
    if (Interface* object = Detach()) object->Release();
  }

 private:
  Interface* object_ = nullptr;
};

void FreeBstr(BSTR text) noexcept;

using Bstr = std::unique_ptr<OLECHAR, CallOnDelete<FreeBstr>>;

// A BSTR of `text`, which may hold zero units. Throws std::bad_alloc.
Bstr MakeBstr(std::u16string_view text);

// The units up to the length that the BSTR reports; empty for a null one.
std::u16string_view BstrView(BSTR text) noexcept;

// Has COM initialised on this thread while it lives, on that thread's stack and never in a
// static: a thread without an apartment becomes a single-threaded one until this dies, and a thread
// that has one, of either kind, keeps it as it was.
class ComInitialisation {
 public:
  ComInitialisation() noexcept;
  ComInitialisation(const ComInitialisation&) = delete;
  ComInitialisation& operator=(const ComInitialisation&) = delete;
  ~ComInitialisation();

 private:
  [[maybe_unused]] bool initialised_ = false;
};

// Creates the compound file `path` with the STGM flags `mode`. E_NOTIMPL where the system has no
// compound files.
HRESULT CreateCompoundFile(const char16_t* path, DWORD mode, IStorage** storage) noexcept;

}  // namespace stratify
