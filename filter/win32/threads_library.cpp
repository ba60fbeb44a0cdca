// For the DLL alone. The compiler's run time calls a threads library for its locks, for what it
// starts once, and for the data that each thread keeps while it throws. MinGW's own library keeps a
// TLS index, handles and memory of every load that no unloading gives back, so that a host that
// loads and unloads the DLL runs out of TLS slots after about a thousand times. These few calls
// take its place in the DLL, over the system's locks and the DLL's per-thread slots, and everything
// that they made goes when the DLL is unloaded.

#include <pthread.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "platform/per_thread.h"

namespace __gnu_cxx {
void __freeres() noexcept;  // Frees the run time's reserve for exceptions thrown without memory.
}

namespace stratify {
namespace {

// A lock or a condition takes the place of the value itself, and holds nothing to give back: the
// run time destroys few of its locks, and some of them are still taken while the DLL is unloaded.
// None of the run time's locks is taken again by the thread that holds it, the recursive ones
// among them.
static_assert(sizeof(SRWLOCK) == sizeof(pthread_mutex_t));
static_assert(sizeof(CONDITION_VARIABLE) == sizeof(pthread_cond_t));

// A lock or condition that no call has used yet holds one of its static initialisers, which
// become the system's.
template <typename System>
System* InPlace(intptr_t* value, intptr_t initialiser) noexcept {
  __atomic_compare_exchange_n(value, &initialiser, 0, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
  return reinterpret_cast<System*>(value);
}

SRWLOCK* LockOf(pthread_mutex_t* mutex) noexcept {
  for (const intptr_t initialiser : {PTHREAD_MUTEX_INITIALIZER, PTHREAD_RECURSIVE_MUTEX_INITIALIZER,
                                     PTHREAD_ERRORCHECK_MUTEX_INITIALIZER}) {
    InPlace<SRWLOCK>(mutex, initialiser);
  }
  return reinterpret_cast<SRWLOCK*>(mutex);
}

CONDITION_VARIABLE* ConditionOf(pthread_cond_t* condition) noexcept {
  return InPlace<CONDITION_VARIABLE>(condition, PTHREAD_COND_INITIALIZER);
}

enum OnceState : pthread_once_t { kNotRun = PTHREAD_ONCE_INIT, kRunning = 1, kDone = 2 };

SRWLOCK onceLock = SRWLOCK_INIT;
CONDITION_VARIABLE onceEnded = CONDITION_VARIABLE_INIT;

void SetOnceState(pthread_once_t* once, OnceState state) noexcept {
  AcquireSRWLockExclusive(&onceLock);
  __atomic_store_n(once, state, __ATOMIC_RELEASE);
  ReleaseSRWLockExclusive(&onceLock);
  WakeAllConditionVariable(&onceEnded);
}

// Enough for the one key that the run time makes for its per-thread data.
constexpr pthread_key_t kKeys = 4;
void (*keyDestructors[kKeys])(void*) = {};
LONG keysMade = 0;

template <pthread_key_t key>
void DestroyKeyValue(void* value) noexcept {
  keyDestructors[key](value);
}

// Destroyed by hand, last of all.
union KeySlots {
  constexpr KeySlots()
      : slots{ThreadSlot(DestroyKeyValue<0>), ThreadSlot(DestroyKeyValue<1>),
              ThreadSlot(DestroyKeyValue<2>), ThreadSlot(DestroyKeyValue<3>)} {}
  ~KeySlots() {}

  ThreadSlot slots[kKeys];
};

constinit KeySlots keySlots;

// After every other static of the DLL is gone, since those may still throw: the keys with the
// values of every thread, and the run time's reserve for exceptions thrown without memory.
void GiveEverythingBack() {
  for (ThreadSlot& slot : keySlots.slots) std::destroy_at(&slot);
  __gnu_cxx::__freeres();
}

// Before any other static is made, so that this comes last of what runs at unload.
[[gnu::constructor(101)]] void GiveEverythingBackAtUnload() { std::atexit(GiveEverythingBack); }

}  // namespace
}  // namespace stratify

using stratify::ConditionOf;
using stratify::LockOf;

extern "C" {

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t*) {
  *mutex = 0;
  return 0;
}

int pthread_mutex_destroy(pthread_mutex_t*) { return 0; }

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  AcquireSRWLockExclusive(LockOf(mutex));
  return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  ReleaseSRWLockExclusive(LockOf(mutex));
  return 0;
}

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  return SleepConditionVariableSRW(ConditionOf(condition), LockOf(mutex), INFINITE, 0) ? 0 : EINVAL;
}

int pthread_cond_broadcast(pthread_cond_t* condition) {
  WakeAllConditionVariable(ConditionOf(condition));
  return 0;
}

int pthread_once(pthread_once_t* once, void (*start)()) {
  using namespace stratify;
  if (__atomic_load_n(once, __ATOMIC_ACQUIRE) == kDone) return 0;
  AcquireSRWLockExclusive(&onceLock);
  while (__atomic_load_n(once, __ATOMIC_ACQUIRE) == kRunning) {
    SleepConditionVariableSRW(&onceEnded, &onceLock, INFINITE, 0);
  }
  const bool mine = __atomic_load_n(once, __ATOMIC_ACQUIRE) == kNotRun;
  if (mine) __atomic_store_n(once, kRunning, __ATOMIC_RELEASE);
  ReleaseSRWLockExclusive(&onceLock);
  if (!mine) return 0;
  try {
    start();
  } catch (...) {
    SetOnceState(once, kNotRun);
    throw;
  }
  SetOnceState(once, kDone);
  return 0;
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
  using namespace stratify;
  const LONG made = InterlockedIncrement(&keysMade) - 1;
  if (made >= static_cast<LONG>(kKeys) || !destructor) return EAGAIN;
  keyDestructors[made] = destructor;
  *key = static_cast<pthread_key_t>(made);
  return 0;
}

void* pthread_getspecific(pthread_key_t key) {
  return key < stratify::kKeys ? stratify::keySlots.slots[key].Get() : nullptr;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
  if (key >= stratify::kKeys) return EINVAL;
  return stratify::keySlots.slots[key].Set(const_cast<void*>(value)) ? 0 : ENOMEM;
}

}  // extern "C"
