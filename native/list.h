#pragma once

#include <cstdint>

namespace stratify {

// The base of what can stand in a List, in one at a time.
class ListItem {
 public:
  ListItem() = default;
  ListItem(const ListItem&) = delete;
  ListItem& operator=(const ListItem&) = delete;
  virtual ~ListItem() = default;

  ListItem* GetItem() { return this; }
  ListItem* GetNext() const { return next_; }
  void ClearLinks() { next_ = previous_ = nullptr; }

 private:
  friend class List;

  ListItem* next_ = nullptr;
  ListItem* previous_ = nullptr;
};

// A doubly linked list that does not own its items. Its operations answer the item that they linked
// or unlinked; when they answer null they changed nothing.
class List {
 public:
  static constexpr int32_t kNoSuchIndex = -3;
  static constexpr int32_t kNullItem = -4;

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  virtual ~List();

  ListItem* GetHead() const { return head_; }
  int32_t GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  ListItem* AddHead(ListItem* item) { return Link(nullptr, item, head_); }
  ListItem* AddTail(ListItem* item) { return Link(tail_, item, nullptr); }
  ListItem* InsertBefore(ListItem* existing, ListItem* item);
  ListItem* InsertAfter(ListItem* existing, ListItem* item);

  // These answer the new item's index, kNoSuchIndex or kNullItem.
  int32_t InsertBefore(int32_t index, ListItem* item);
  int32_t InsertAfter(int32_t index, ListItem* item);

  ListItem* RemoveHead() { return RemoveItem(head_); }
  ListItem* RemoveTail() { return RemoveItem(tail_); }
  ListItem* RemoveItem(ListItem* item);

  // Unlinks and deletes the items, the tail first.
  void DeleteAll();

 private:
  ListItem* Link(ListItem* previous, ListItem* item, ListItem* next);
  ListItem* ItemAt(int32_t index) const;

  ListItem* head_ = nullptr;
  ListItem* tail_ = nullptr;
  int32_t count_ = 0;
};

// A List that deletes the items that it still holds when it goes.
class OwningList : public List {
 public:
  ~OwningList() override { DeleteAll(); }
};

}  // namespace stratify
