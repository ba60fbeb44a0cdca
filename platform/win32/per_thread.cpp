// On the system's thread-local storage, and none of the C++ run time's: that one keeps a slot and
// handles of its own that no unloading of the DLL gives back. Every value that a thread sets is
// listed, so that the thread's end, or the slot's, can free it.

#include <windows.h>

#include "platform/per_thread.h"

namespace stratify {
namespace {

struct Entry {
  const ThreadSlot* slot;
  uint32_t index;
  DWORD thread;
  void* value;
  ThreadSlot::Free free;
  Entry* next;
};

// Made and taken by Set, and by the two ends of a value. A lock that holds no handle.
SRWLOCK listLock = SRWLOCK_INIT;
Entry* entries = nullptr;

class ListLock {
 public:
  ListLock() noexcept { AcquireSRWLockExclusive(&listLock); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
  ~ListLock() { ReleaseSRWLockExclusive(&listLock); }
};

// Takes out of the list the entries that `belongs` picks, and hands them back as a list of their
// own.
template <typename Predicate>
Entry* TakeEntries(Predicate belongs) noexcept {
  const ListLock lock;
  Entry* taken = nullptr;
  for (Entry** link = &entries; *link;) {
    Entry* const entry = *link;
    if (!belongs(*entry)) {
      link = &entry->next;
      continue;
    }
    *link = entry->next;
    entry->next = taken;
    taken = entry;
  }
  return taken;
}

// Outside the lock, since a value's end may set a value of another slot.
void FreeEntries(Entry* taken, bool ownThread) noexcept {
  while (taken) {
    Entry* const entry = taken;
    taken = entry->next;
    if (ownThread) TlsSetValue(entry->index, nullptr);
    if (entry->value) entry->free(entry->value);
    delete entry;
  }
}

void NTAPI OnThreadEvent(void*, DWORD reason, void*) {
  if (reason != DLL_THREAD_DETACH) return;
  const DWORD thread = GetCurrentThreadId();
  FreeEntries(TakeEntries([thread](const Entry& entry) { return entry.thread == thread; }), true);
}

}  // namespace

// The system calls this at every thread's end, in a program and in a DLL alike, unless the DLL
// asks it not to.
extern "C" {
[[gnu::section(".CRT$XLS"), gnu::used]] PIMAGE_TLS_CALLBACK stratifyThreadEnd = OnThreadEvent;
}

ThreadSlot::~ThreadSlot() {
  const uint32_t index = index_.exchange(kNoIndex);
  if (index == kNoIndex) return;
  FreeEntries(TakeEntries([this](const Entry& entry) { return entry.slot == this; }), false);
  TlsFree(index);
}

void* ThreadSlot::Get() const noexcept {
  const uint32_t index = index_.load(std::memory_order_acquire);
  return index == kNoIndex ? nullptr : TlsGetValue(index);
}

bool ThreadSlot::Set(void* value) noexcept {
  uint32_t index = index_.load(std::memory_order_acquire);
  if (index == kNoIndex) {
    const uint32_t taken = TlsAlloc();
    if (taken == TLS_OUT_OF_INDEXES) {
      if (value) free_(value);
      return false;
    }
    if (index_.compare_exchange_strong(index, taken, std::memory_order_acq_rel)) {
      index = taken;
    } else {
      TlsFree(taken);  // Another thread was first; `index` is now its index.
    }
  }

  const DWORD thread = GetCurrentThreadId();
  void* const own = TlsGetValue(index);
  void* stale = nullptr;
  {
    const ListLock lock;
    Entry* entry = entries;
    while (entry && (entry->slot != this || entry->thread != thread)) entry = entry->next;
    if (entry) {
      // An entry of an earlier thread of this number, which ended unseen, holds a value of its own.
      if (entry->value != own) stale = entry->value;
      entry->value = value;
    } else {
      entry = new (std::nothrow) Entry{this, index, thread, value, free_, entries};
      if (!entry) {
        if (value) free_(value);
        return false;
      }
      entries = entry;
    }
  }
  TlsSetValue(index, value);
  if (stale) free_(stale);
  return true;
}

}  // namespace stratify
