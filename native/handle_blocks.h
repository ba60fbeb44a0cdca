#pragma once

// Blocks of memory that are known by a handle, so that they may move as they grow. They can be had
// only while a HandleTable lives. The filter makes none, so there every claim fails.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "native/memory.h"

namespace stratify {

using BlockHandle = uint32_t;

inline constexpr BlockHandle kNoBlock = 0;

// The owner of the process's handle blocks. Only one may live at a time.
class HandleTable {
 public:
  struct Entry {
    Block block;
    size_t size = 0;
  };

  HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable();

  // Gives out the highest free handle; kNoBlock when the table cannot grow.
  BlockHandle RegisterBlock(Entry entry);

  // Null for a handle without a block.
  Entry* GetBlockPointer(BlockHandle handle);

  // Replaces the block of a handle that has one. An empty entry frees the handle.
  bool SetBlockPointer(BlockHandle handle, Entry entry);

 private:
  bool CommitRegion(size_t entries);

  std::vector<Entry> entries_;
};

// kNoBlock on failure.
BlockHandle ClaimBlock(size_t size);
bool ReleaseBlock(BlockHandle handle);

// The block stays as it was on failure. New bytes, as those of a new block, are zeros.
bool GrowBlock(BlockHandle handle, size_t by);

// Empty for a handle without a block.
std::span<uint8_t> DescribeBlock(BlockHandle handle);

}  // namespace stratify
