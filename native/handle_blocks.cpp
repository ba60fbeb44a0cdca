#include "native/handle_blocks.h"

#include <algorithm>
#include <utility>

namespace stratify {
namespace {

constexpr size_t kTableGrowth = 500;
constexpr size_t kMaxBlockSize = INT32_MAX;

HandleTable* currentTable = nullptr;

HandleTable::Entry* EntryOf(BlockHandle handle) {
  return currentTable ? currentTable->GetBlockPointer(handle) : nullptr;
}

bool Extend(HandleTable::Entry& entry, size_t by) {
  if (by > kMaxBlockSize - entry.size || !ResizeBlock(entry.block, entry.size + by)) return false;
  std::fill_n(entry.block.get() + entry.size, by, 0);
  entry.size += by;
  return true;
}

}  // namespace

HandleTable::HandleTable() { currentTable = this; }

HandleTable::~HandleTable() { currentTable = nullptr; }

BlockHandle HandleTable::RegisterBlock(Entry entry) {
  size_t handle = entries_.empty() ? kNoBlock : entries_.size() - 1;
  while (handle != kNoBlock && entries_[handle].block) --handle;
  if (handle == kNoBlock) {
    if (!CommitRegion(entries_.size() + kTableGrowth)) return kNoBlock;
    handle = entries_.size() - 1;
  }
  entries_[handle] = std::move(entry);
  return static_cast<BlockHandle>(handle);
}

HandleTable::Entry* HandleTable::GetBlockPointer(BlockHandle handle) {
  return handle < entries_.size() && entries_[handle].block ? &entries_[handle] : nullptr;
}

bool HandleTable::SetBlockPointer(BlockHandle handle, Entry entry) {
  Entry* old = GetBlockPointer(handle);
  if (old) *old = std::move(entry);
  return old != nullptr;
}

bool HandleTable::CommitRegion(size_t entries) {
  return TryAllocating([&] { entries_.resize(entries); });
}

BlockHandle ClaimBlock(size_t size) {
  HandleTable::Entry entry;
  if (!currentTable || !Extend(entry, size)) return kNoBlock;
  return currentTable->RegisterBlock(std::move(entry));
}

bool ReleaseBlock(BlockHandle handle) {
  return currentTable && currentTable->SetBlockPointer(handle, {});
}

bool GrowBlock(BlockHandle handle, size_t by) {
  HandleTable::Entry* entry = EntryOf(handle);
  return entry && Extend(*entry, by);
}

std::span<uint8_t> DescribeBlock(BlockHandle handle) {
  const HandleTable::Entry* entry = EntryOf(handle);
  return entry ? std::span(entry->block.get(), entry->size) : std::span<uint8_t>();
}

}  // namespace stratify
