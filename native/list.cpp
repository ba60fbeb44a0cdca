/*
 * Links items into a doubly linked list and takes them out again, with head_, tail_ and count_
 * kept in step by Link and RemoveItem. An item must be in no list when it is added, because Link
 * overwrites its links untested.
 */
#include "native/list.h"

namespace stratify {

// Unlinks without deleting, so items that are left outlive the list with cleared links.
List::~List() {
  while (!IsEmpty()) RemoveHead();
}

ListItem* List::InsertBefore(ListItem* existing, ListItem* item) {
  return existing && !IsEmpty() ? Link(existing->previous_, item, existing) : nullptr;
}

ListItem* List::InsertAfter(ListItem* existing, ListItem* item) {
  return existing && !IsEmpty() ? Link(existing, item, existing->next_) : nullptr;
}

int32_t List::InsertBefore(int32_t index, ListItem* item) {
  if (!item) return kNullItem;
  return InsertBefore(ItemAt(index), item) ? index : kNoSuchIndex;
}

// An index must name an item already there: with three items, 2 answers 3, and 3 answers
// kNoSuchIndex.
int32_t List::InsertAfter(int32_t index, ListItem* item) {
  if (!item) return kNullItem;
  return InsertAfter(ItemAt(index), item) ? index + 1 : kNoSuchIndex;
}

// The item must stand in this list, which is not tested. Without a neighbour on one side, head_ or
// tail_ takes over the link.
ListItem* List::RemoveItem(ListItem* item) {
  if (!item || IsEmpty()) return nullptr;
  (item->previous_ ? item->previous_->next_ : head_) = item->next_;
  (item->next_ ? item->next_->previous_ : tail_) = item->previous_;
  item->ClearLinks();
  --count_;
  return item;
}

void List::DeleteAll() {
  while (!IsEmpty()) delete RemoveTail();
}

ListItem* List::Link(ListItem* previous, ListItem* item, ListItem* next) {
  if (!item) return nullptr;
  item->previous_ = previous;
  item->next_ = next;
  (previous ? previous->next_ : head_) = item;
  (next ? next->previous_ : tail_) = item;
  ++count_;
  return item;
}

ListItem* List::ItemAt(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  ListItem* item = head_;
  for (; index > 0; --index) item = item->next_;
  return item;
}

}  // namespace stratify
