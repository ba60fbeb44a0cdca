#include "platform/per_thread.h"

#include <pthread.h>

namespace stratify {

// A program here never unloads the code, so the values of threads that still run at its end stay
// with them; the thread that ends the program gives its own back.
ThreadSlot::~ThreadSlot() {
  const uint32_t index = index_.exchange(kNoIndex);
  if (index == kNoIndex) return;
  if (void* value = pthread_getspecific(index)) free_(value);
  pthread_key_delete(index);
}

void* ThreadSlot::Get() const noexcept {
  const uint32_t index = index_.load(std::memory_order_acquire);
  return index == kNoIndex ? nullptr : pthread_getspecific(index);
}

bool ThreadSlot::Set(void* value) noexcept {
  uint32_t index = index_.load(std::memory_order_acquire);
  if (index == kNoIndex) {
    pthread_key_t key;
    if (pthread_key_create(&key, free_) != 0) {
      if (value) free_(value);
      return false;
    }
    if (index_.compare_exchange_strong(index, key, std::memory_order_acq_rel)) {
      index = key;
    } else {
      pthread_key_delete(key);  // Another thread was first; `index` is now its key.
    }
  }
  if (pthread_setspecific(index, value) != 0) {
    if (value) free_(value);
    return false;
  }
  return true;
}

}  // namespace stratify
