/*
 * Replaces the global heap operators to compare what EngineValue and EngineReader take from the
 * heap with what TreeCost charges. Take puts the size and a mark in front of each block, and Give
 * uses them to undo the count. While `counting` is set, `held` follows the bytes and `taken` the
 * number of blocks; these globals are shared, so a test resets the one it needs and switches
 * counting on just around the call it measures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "common/byte_reader.h"
#include "psd/text/engine_reader.h"
#include "psd/text/engine_value.h"

// The heap of this test counts what it holds as the product's 32-bit heap would: each block with
// 8 bytes of its own, rounded to 8.
namespace {

// The size and the mark behind it must fit in here. Sixteen bytes also keep the block handed out
// as well aligned as malloc's for types that need up to 16.
constexpr size_t kHeader = 16;  // Where the size is kept, before the block handed out.
bool counting = false;
int64_t held = 0;
size_t taken = 0;  // Blocks.

// Adding 15 before the division gives the 8 bytes of overhead and rounds up: 1 byte costs 16, 8
// cost 16 and 9 cost 24.
int64_t Cost(size_t size) { return static_cast<int64_t>((size + 15) / 8 * 8); }

// Out of line, so that the compiler does not take the blocks for those of malloc.
[[gnu::noinline]] void* Take(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  // Marks whether the block was counted, for Give to look at later.
  block[sizeof size] = counting;
  if (counting) {
    held += Cost(size);
    ++taken;
  }
  return block + kHeader;
}

[[gnu::noinline]] void Give(void* pointer) {
  if (!pointer) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  // A block taken before counting began was never added, so it must not be subtracted either.
  if (counting && block[sizeof size]) held -= Cost(size);
  std::free(block);
}

void* TakeOrThrow(size_t size) {
  void* block = Take(size);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

// All these forms have to be replaced together: Give steps back over the header, so it can take
// only blocks that came from Take. The sized forms can ignore their size, as the header has it.
void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* pointer) noexcept { Give(pointer); }
void operator delete[](void* pointer) noexcept { Give(pointer); }
void operator delete(void* pointer, size_t) noexcept { Give(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Give(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Give(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Give(pointer); }

namespace stratify {
namespace {

std::string Repeated(size_t count, const std::function<std::string(size_t)>& item) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += item(i);
  return text;
}

AdobeDictProcessor Parsed(std::string_view text) {
  AdobeDictProcessor reader;
  EXPECT_TRUE(reader.SetInput(AsBytes(text)));
  EXPECT_TRUE(reader.Parse()) << text;
  return reader;
}

size_t BlocksTakenBy(const std::function<void()>& make) {
  // `taken` only grows, so a block that is freed again during the call still counts. The
  // std::function was made before and does not.
  taken = 0;
  counting = true;
  make();
  counting = false;
  return taken;
}

TEST(EngineValue, ShallowCopiesKeepTheirValuesInTheirOwnBlock) {
  // The reader is gone after this line, so the value has to live on without it.
  const Obj original = Parsed("<< /A 1 /B [ 1 2 3 ] /C (ab) >>").Root();
  const Obj originals[] = {original, original.GetMember("B"), original.GetMember("C")};
  Obj copy;
  Obj copies[std::size(originals)];
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"one copy", [&] { copy = original.ShallowCopy(); }},
      {"copies made together", [&] { Obj::ShallowCopies(originals, copies); }},
  };
  // Three members or elements would give more than one block if each copy, or each value in it,
  // had its own.
  for (const auto& c : cases) EXPECT_EQ(BlocksTakenBy(c.make), 1u) << c.what;
  EXPECT_EQ(copy.Count(), 3u);
  EXPECT_EQ(copies[1].Count(), 3u);
}

// The values of an array lie in one block of 8 bytes each, to which a 32-bit heap adds 8 bytes
// of its own before it rounds it to 8. That is reckoned alike on every host.
TEST(EngineReader, ChargesTheBlockOfAnArraysElements) {
  const struct {
    std::string elements;
    // Eight bytes for each element and eight for the block: five elements make 5 * 8 + 8 = 48.
    uint64_t charge;
  } cases[] = {{"1", 16}, {"1 2", 24}, {"1 2 3 4 5", 48}};
  // Subtracting the cost of the same text with an empty array leaves the charge for the element
  // block alone.
  const uint64_t empty = Parsed("<< /A [ ] >>").TreeCost();
  for (const auto& c : cases) {
    EXPECT_EQ(Parsed("<< /A [ " + c.elements + " ] >>").TreeCost() - empty, c.charge) << c.elements;
  }
}

TEST(EngineReader, ChargesWhatEachKindOfValueTakesOnA32BitHost) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "The charge is that of a 32-bit host.";
  // So many values make the fixed cost of the reader itself vanish beside theirs.
  constexpr size_t kCount = 20'000;
  const auto key = [](size_t i) { return "/k" + std::to_string(i) + ' '; };
  const auto longKey = [](size_t i) { return "/AMemberOfALongName" + std::to_string(i) + ' '; };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"numbers in an array", "<< /A [ " + Repeated(kCount, [](size_t) { return "1 "; }) + "] >>"},
      {"numbers under keys", "<< " + Repeated(kCount, [&](size_t i) { return key(i) + "1.5 "; })},
      {"flags under keys", "<< " + Repeated(kCount, [&](size_t i) { return key(i) + "true "; })},
      {"long keys", "<< " + Repeated(kCount, [&](size_t i) { return longKey(i) + "0 "; })},
      {"short strings",
       "<< /A [ " + Repeated(kCount, [](size_t) { return std::string("(\xFE\xFF\0a)", 6); })},
      {"long strings",
       "<< /A [ " + Repeated(kCount, [](size_t) { return "(" + std::string(40, 'x') + ")"; })},
      {"arrays under keys", "<< " + Repeated(kCount, [&](size_t i) { return key(i) + "[ 1 ] "; })},
      {"empty dictionaries in an array",
       "<< /A [ " + Repeated(kCount, [](size_t) { return "<< >> "; })},
      {"dictionaries of the same keys in an array",
       "<< /A [ " + Repeated(kCount, [](size_t) { return "<< /Font 1 /Underline false >> "; })},
      {"dictionaries of their own keys in an array",
       "<< /A [ " + Repeated(kCount, [&](size_t i) { return "<< " + key(i) + "1 >> "; })},
  };
  for (const auto& c : cases) {
    AdobeDictProcessor reader;
    // The input is set before counting starts, so what this call takes is not part of the
    // comparison.
    ASSERT_TRUE(reader.SetInput(AsBytes(c.text)));
    held = 0;
    counting = true;
    const bool parsed = reader.Parse();
    counting = false;
    EXPECT_TRUE(parsed) << c.what;
    const auto charged = static_cast<int64_t>(reader.TreeCost());
    // What Parse frees on the way is already subtracted from `held`. The charge may differ from
    // the rest by a quarter either way.
    EXPECT_NEAR(charged, held, held / 4) << c.what;
  }
}

}  // namespace
}  // namespace stratify
