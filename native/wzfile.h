#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "native/list.h"
#include "native/qdfile.h"
#include "native/record.h"
#include "native/wzfrech.h"

namespace stratify {

struct TagListItem : ListItem {
  explicit TagListItem(uint32_t tag) : tag(tag) {}

  uint32_t tag;
};

// The tags that a stream has listed in its TagAtomicTags and TagEssentialTags records.
using AtomicTagListItem = TagListItem;
using EssentialTagListItem = TagListItem;
using AtomicTagList = OwningList;
using EssentialTagList = OwningList;

// Writes or reads one record stream, in a file that must outlive it. Records are numbered from 1,
// the structural ones included.
class CTarnFile {
 public:
  // Writes the magic.
  bool OpenToWrite(QDLexFile& file);

  // Answers the record's number, or 0 when the file was not opened. The bytes are only handed to
  // the file, whose state tells whether it took them. The size written counts `tailSize` bytes
  // beyond the record's own, which the caller then writes with WriteBytes, as though they had been
  // appended to the record; a record that would exceed kMaxRecordSize is not written.
  int32_t WriteRecord(const CTarnFileRecord& record, uint64_t tailSize = 0);
  bool WriteBytes(std::span<const uint8_t> bytes);
  bool WriteUInt32(uint32_t value);

  // Checks the magic.
  bool OpenToRead(QDLexFile& file);

  // Records of `tag` larger than kRecordHeadSize are delivered with only that many bytes, their
  // head, and the handler reads the rest from the stream itself (BastionFileRecord::ReadTail), so
  // that a record need not be held whole: the PNG file of a large bitmap.
  static constexpr uint32_t kRecordHeadSize = 64 * 1024;
  void LeaveTailInStream(uint32_t tag) { tailedTag_ = tag; }

  // Reads one record and gives it to its handler, or skips it when there are no handlers.
  bool ReadNextRecord();
  bool ReadRecordHeader();
  bool ReadBytes(std::span<uint8_t> bytes);
  bool ReadUInt32(uint32_t& value);
  bool SkipByte();

  // Called just behind the header of the record that starts or ends a compressed section.
  bool SetCompression(bool on);

  bool IsEndOfFile() const { return endOfFile_; }

  // False inside a compressed section, whose trailer would then go unchecked: the end of the file
  // has to stand behind it.
  bool SetEndOfFile();

  int32_t GetRecordCount() const { return recordCount_; }
  int64_t GetPosition() { return file_ ? file_->GetPosition() : QDFile::kNoPosition; }

  bool SetUpHandlers();
  void RemoveHandlers();
  bool BuildTagMap();

  // Needs SetUpHandlers first.
  void SetRecordCallback(void* context, RecordCallback callback);

  // The handler stays the caller's. Null stands for the file's own.
  void SetDefaultHandler(CTarnFileRecordHandler* handler);
  void SetStripHandler(StripSubTreeRecordHandler* handler);

  // The first that claims `tag` of the strip handler, the tag map and the list of handlers; else
  // the default handler.
  CTarnFileRecordHandler* FindHandler(uint32_t tag);

  // False when memory runs out. A list keeps its first kMaxListedTags tags.
  static constexpr int32_t kMaxListedTags = 65536;
  bool AddAtomicTag(uint32_t tag);
  bool AddEssentialTag(uint32_t tag);
  const AtomicTagList& GetAtomicTags() const { return atomicTags_; }
  const EssentialTagList& GetEssentialTags() const { return essentialTags_; }

 private:
  bool CountRecord();
  bool SkipRecordData();
  bool SkipBytes(uint32_t count);
  bool IsRecordSizeCredible();
  bool ReadRecordData(Block& data, uint32_t size);
  bool HandleRecord(CTarnFileRecordHandler& handler);
  bool Prepare(CTarnFileRecordHandler& handler);

  QDLexFile* file_ = nullptr;
  int32_t recordCount_ = 0;
  uint32_t currentTag_ = 0;
  uint32_t currentSize_ = 0;
  bool endOfFile_ = false;
  std::optional<uint32_t> tailedTag_;

  OwningList handlers_;
  CTarnFileMapTagToHandler tagMap_;
  std::optional<StandardDefaultRecordHandler> ownDefaultHandler_;
  std::optional<StripSubTreeRecordHandler> ownStripHandler_;
  CTarnFileRecordHandler* defaultHandler_ = nullptr;
  StripSubTreeRecordHandler* stripHandler_ = nullptr;

  AtomicTagList atomicTags_;
  EssentialTagList essentialTags_;
};

}  // namespace stratify
