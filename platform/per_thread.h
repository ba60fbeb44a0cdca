#pragma once

// State that each thread keeps for itself: what one call writes and reads again, so that two calls
// on two threads at once never see each other's. A thread's value goes when the thread ends; the
// values of the threads still running go, with the slot itself, when the slot is destroyed, as the
// module's statics are when it is unloaded. Nothing of it outlives the module.

#include <atomic>
#include <cstdint>
#include <new>

namespace stratify {

// One pointer for each thread, owned by the slot, which frees it with `free`. A slot may be a
// static of any module: it takes what it needs from the system on its first Set.
class ThreadSlot {
 public:
  using Free = void (*)(void* value) noexcept;

  explicit constexpr ThreadSlot(Free free) noexcept : free_(free) {}
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;
  ~ThreadSlot();

  // Null until this thread sets a value.
  void* Get() const noexcept;

  // Makes `value` this thread's in place of the one before, which stays the caller's. When the
  // system has no room for it, it frees `value` instead and answers false.
  bool Set(void* value) noexcept;

 private:
  static constexpr uint32_t kNoIndex = UINT32_MAX;

  Free free_;
  std::atomic<uint32_t> index_ = kNoIndex;  // The system's, once taken.
};

// A T for each thread, made with T{} on the thread's first use.
//   PerThread<Settings> settings;
//   settings.Get().dpi = 150;
template <typename T>
class PerThread {
 public:
  constexpr PerThread() noexcept = default;

  // Null when this thread has none and no memory is left to make it.
  T* TryGet() noexcept {
    if (void* value = slot_.Get()) return static_cast<T*>(value);
    T* made = new (std::nothrow) T{};
    return made && slot_.Set(made) ? made : nullptr;
  }

  // Throws std::bad_alloc where TryGet answers null.
  T& Get() {
    if (T* value = TryGet()) return *value;
    throw std::bad_alloc();
  }

 private:
  static void Destroy(void* value) noexcept { delete static_cast<T*>(value); }

  ThreadSlot slot_{Destroy};
};

}  // namespace stratify
