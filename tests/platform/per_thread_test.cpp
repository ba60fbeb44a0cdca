/*
 * Checks storage that holds one value for each thread: PerThread starts a new thread at zero, and
 * ThreadSlot holds a bare pointer that it passes to CountFree when the thread or the slot ends.
 * The tests count those calls in freed, which they reset first.
 */
#include "platform/per_thread.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace stratify {
namespace {

std::atomic<int> freed = 0;

void CountFree(void* value) noexcept {
  delete static_cast<int*>(value);
  ++freed;
}

TEST(PerThread, GivesEachThreadItsOwnValue) {
  PerThread<double> dpi;
  dpi.Get() = 150;
  double seen = -1;
  std::thread([&] {
    seen = dpi.Get();
    dpi.Get() = 72;
  }).join();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(dpi.Get(), 150);
}

TEST(ThreadSlot, FreesAValueWhenItsThreadEndsButNotOneThatItReplaced) {
  freed = 0;
  ThreadSlot slot(CountFree);
  int replaced = 1;
  std::thread([&] {
    EXPECT_EQ(slot.Get(), nullptr);
    // Points to a local, which CountFree must not delete when the next Set replaces it.
    ASSERT_TRUE(slot.Set(&replaced));
    ASSERT_TRUE(slot.Set(new int(2)));
    EXPECT_EQ(*static_cast<int*>(slot.Get()), 2);
  }).join();
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(slot.Get(), nullptr);
}

TEST(ThreadSlot, FreesTheValueOfItsOwnThreadWithItself) {
  freed = 0;
  {
    ThreadSlot slot(CountFree);
    ASSERT_TRUE(slot.Set(new int(1)));
  }
  EXPECT_EQ(freed, 1);
}

}  // namespace
}  // namespace stratify
