/*
 * Checks that destroying a ThreadSlot frees the value of a thread that is still running and gives
 * the TLS index back. Two promises hold that thread between its Set and its end.
 */
#include "platform/per_thread.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace stratify {
namespace {

std::atomic<int> freed = 0;

void CountFree(void* value) noexcept {
  delete static_cast<int*>(value);
  ++freed;
}

// Allocates and frees at once; equal results before and after mean that the index is free again.
DWORD FirstFreeTlsIndex() {
  const DWORD index = TlsAlloc();
  TlsFree(index);
  return index;
}

// As when the DLL is unloaded while threads of the host that called it go on.
TEST(ThreadSlot, GivesBackTheValuesOfRunningThreadsAndItsIndexWithItself) {
  freed = 0;
  const DWORD firstFree = FirstFreeTlsIndex();
  std::optional<ThreadSlot> slot(std::in_place, CountFree);
  std::promise<void> set, destroyed;
  std::thread thread([&] {
    slot->Set(new int(1));
    set.set_value();
    destroyed.get_future().wait();
  });
  set.get_future().wait();
  EXPECT_NE(FirstFreeTlsIndex(), firstFree);
  slot.reset();
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(FirstFreeTlsIndex(), firstFree);
  destroyed.set_value();
  thread.join();
  // The end of the thread must not free the value again.
  EXPECT_EQ(freed, 1);
}

}  // namespace
}  // namespace stratify
