#pragma once

// Record handlers: what takes the records that a CTarnFile reads. They answer false to stop it.

#include <cstdint>
#include <span>
#include <unordered_map>

#include "native/list.h"
#include "native/record.h"
#include "native/record_callback.h"
#include "native/tags.h"

namespace stratify {

class CTarnFile;

class CTarnFileRecordHandler : public ListItem {
 public:
  // The tags that the handler claims.
  virtual std::span<const NativeTag> GetTagList() const = 0;
  virtual bool IsTagInList(uint32_t tag);

  // Whether the handler reads the data of such a record from the file itself. It then gets
  // HandleStreamedRecord in place of HandleRecord.
  virtual bool IsStreamed(uint32_t tag) const = 0;
  virtual bool HandleRecord(BastionFileRecord& record) = 0;
  virtual bool HandleStreamedRecord(CTarnFile& file, uint32_t tag, uint32_t size, int32_t number);

  // Called once, in this order, before the first record.
  virtual bool BeginImport(CTarnFile&) { return true; }
  virtual bool PrepareImport() { return true; }
};

// A handler that knows the file it serves, from BeginImport on.
class BastionRecordHandler : public CTarnFileRecordHandler {
 public:
  bool IsStreamed(uint32_t) const override { return false; }
  bool BeginImport(CTarnFile& file) override;
  bool SetCompression(bool on);

 protected:
  CTarnFile* file_ = nullptr;
};

// Passes the records that nobody claims to the callback, or drops them when there is none.
class StandardDefaultRecordHandler : public BastionRecordHandler {
 public:
  void SetRecordCallback(void* context, RecordCallback callback);

  std::span<const NativeTag> GetTagList() const override { return {}; }
  bool HandleRecord(BastionFileRecord& record) override;

 private:
  RecordCallback callback_ = nullptr;
  void* context_ = nullptr;
};

// Consumes the file header, the end of the file and the two lists of tags.
class GeneralRecordHandler : public BastionRecordHandler {
 public:
  std::span<const NativeTag> GetTagList() const override;
  bool HandleRecord(BastionFileRecord& record) override;
};

// Once started, swallows the child list that follows directly, and then stops.
class StripSubTreeRecordHandler : public BastionRecordHandler {
 public:
  void Start() { on_ = true; }
  void Stop() { on_ = false; }
  bool IsOn() const { return on_; }

  std::span<const NativeTag> GetTagList() const override { return {}; }
  bool IsTagInList(uint32_t tag) override;
  bool HandleRecord(BastionFileRecord& record) override;
  bool PrepareImport() override;

 private:
  bool on_ = false;
  int64_t depth_ = 0;
};

// Finds handlers, which it does not own, by tag.
class CTarnFileMapTagToHandler {
 public:
  // Replaces the tag's earlier handler, unless `handler` is null. False when memory runs out.
  bool Add(uint32_t tag, CTarnFileRecordHandler* handler);

  // Null for a tag without a handler.
  CTarnFileRecordHandler* Lookup(uint32_t tag) const;

 private:
  std::unordered_map<uint32_t, CTarnFileRecordHandler*> handlers_;
};

}  // namespace stratify
