/*
 * Writes and reads a stream of records, each a tag, a size and that many bytes, behind an opening
 * magic. When reading, ReadNextRecord takes a header, lets FindHandler choose a handler and then
 * either leaves the data in the stream for it or loads the data into a BastionFileRecord.
 * OpenToRead and SetUpHandlers come before that. The handlers for the structural records call back
 * into CTarnFile, so reading a record can change the file's own state, such as its tag lists or
 * its end mark.
 */
#include "native/wzfile.h"

#include <algorithm>

#include "native/rechcomp.h"

namespace stratify {
namespace {

constexpr const char* kSource = "wzfile";

constexpr uint32_t kMagicFirst = 0x4E524154;  // "TARN"
constexpr uint32_t kMagicSecond = 0x0A0DA3A3;

// A header may lie, so no more than this, or the size of the file, is allocated on its word. The
// buffer then doubles each time the data has filled it.
constexpr uint32_t kFirstReadSize = 1 << 20;

// A record above kLargeRecordSize in a compressed section may be at most kMaxExpansion times as
// large as the whole file. Records of that size hold PNG data, which hardly shrinks.
constexpr uint32_t kLargeRecordSize = 64 << 20;
constexpr uint32_t kMaxExpansion = 16;

CTarnFileRecordHandler& AsHandler(ListItem* item) {
  // Valid because handlers_ is given nothing but record handlers.
  return static_cast<CTarnFileRecordHandler&>(*item);
}

bool AddTag(OwningList& list, uint32_t tag) {
  // A full list answers true: further tags are dropped without stopping the import.
  return list.GetCount() >= CTarnFile::kMaxListedTags ||
         list.AddTail(TryMake<TagListItem>(tag).release());
}

// The header says nothing that the reader needs, but all of it has to be there.
bool CheckFileHeader(BastionFileRecord& record) {
  // The fields are read in file order into variables that are reused, since only their presence
  // counts.
  uint8_t fileType[3];
  uint32_t value = 0;
  char text[100];
  return record.ReadBuffer(fileType) && record.ReadUInt32(value) && record.ReadUInt32(value) &&
         record.ReadUInt32(value) && record.ReadASCII(text) && record.ReadASCII(text) &&
         record.ReadASCII(text);
}

bool ReadTagList(BastionFileRecord& record, CTarnFile& file, bool (CTarnFile::*add)(uint32_t)) {
  while (!record.AtEnd()) {
    uint32_t tag = 0;
    if (!record.ReadUInt32(tag) || !(file.*add)(tag)) return false;
  }
  return true;
}

}  // namespace

bool CTarnFile::OpenToWrite(QDLexFile& file) {
  file_ = &file;
  recordCount_ = 0;
  return WriteUInt32(kMagicFirst) && WriteUInt32(kMagicSecond);
}

int32_t CTarnFile::WriteRecord(const CTarnFileRecord& record, uint64_t tailSize) {
  const uint64_t size = uint64_t{record.GetSize()} + tailSize;
  // tailSize is tested alone first, because a huge one could wrap the sum to a small size.
  // CountRecord comes after both tests, so a refused record uses up no number.
  const bool written = tailSize <= kMaxRecordSize && size <= kMaxRecordSize && CountRecord() &&
                       WriteUInt32(record.GetTag()) && WriteUInt32(static_cast<uint32_t>(size)) &&
                       WriteBytes(record.GetBuffer());
  return written ? recordCount_ : 0;
}

bool CTarnFile::WriteBytes(std::span<const uint8_t> bytes) {
  if (!file_) return FailCheck({kSource, __LINE__});
  file_->Write(bytes);
  return true;
}

bool CTarnFile::WriteUInt32(uint32_t value) {
  return WriteBytes({reinterpret_cast<const uint8_t*>(&value), sizeof value});
}

bool CTarnFile::CountRecord() {
  // Stops at the limit, so a number never wraps to a negative value or to 0, which WriteRecord
  // uses for failure.
  if (recordCount_ == INT32_MAX) return false;
  ++recordCount_;
  return true;
}

bool CTarnFile::OpenToRead(QDLexFile& file) {
  file_ = &file;
  recordCount_ = 0;
  uint32_t first = 0;
  uint32_t second = 0;
  return ReadUInt32(first) && ReadUInt32(second) && first == kMagicFirst && second == kMagicSecond;
}

bool CTarnFile::ReadNextRecord() {
  if (!ReadRecordHeader() || currentSize_ == kVariableSize) return false;
  CTarnFileRecordHandler* handler = FindHandler(currentTag_);
  if (!handler) return SkipRecordData();
  // A streamed record is passed on before any of its data is read, and its handler takes the bytes
  // from this file itself. The other handlers get a record whose data, or at least its head, is in
  // memory.
  if (handler->IsStreamed(currentTag_)) {
    return handler->HandleStreamedRecord(*this, currentTag_, currentSize_, recordCount_);
  }

  return HandleRecord(*handler);
}

bool CTarnFile::HandleRecord(CTarnFileRecordHandler& handler) {
  if (!IsRecordSizeCredible()) {
    SetError(NativeNoMemory, 0);
    return false;
  }
  // For the tailed tag, a record of 200000 bytes is held as a head of 65536 with 134464 left in
  // the stream. One of exactly 65536 bytes is held whole.
  const bool tailed = currentTag_ == tailedTag_ && currentSize_ > kRecordHeadSize;
  const uint32_t held = tailed ? kRecordHeadSize : currentSize_;
  Block data;
  if (!ReadRecordData(data, held)) return false;
  BastionFileRecord record(currentTag_, held);
  record.InitWithData(std::move(data));
  record.SetRecordNumber(recordCount_);
  if (tailed) record.SetTail(*this, currentSize_ - held);
  if (!handler.HandleRecord(record)) return false;
  // Whatever the handler did not read of the tail has to be skipped, or the next header would be
  // read from the middle of this record.
  return SkipBytes(record.TailLeft()) && !file_->HasFailed();
}

bool CTarnFile::ReadRecordHeader() {
  // The record is counted only once both its tag and its size have been read.
  return ReadUInt32(currentTag_) && ReadUInt32(currentSize_) && CountRecord();
}

bool CTarnFile::SkipRecordData() { return SkipBytes(currentSize_); }

bool CTarnFile::IsRecordSizeCredible() {
  if (currentSize_ > kMaxRecordSize) return false;
  // In a compressed section, a record of 160 MiB is believed only if the file has at least 10 MiB.
  // In a plain file the ratio is not tested; there ReadRecordData limits what a false size can
  // allocate.
  return !file_->IsCompressed() || currentSize_ <= kLargeRecordSize ||
         currentSize_ / kMaxExpansion <= file_->GetSize();
}

bool CTarnFile::SkipBytes(uint32_t count) {
  // Reads the bytes away rather than seeking, since a QDStreamFile cannot seek inside a compressed
  // section. 10000 bytes go in steps of 4096, 4096 and 1808.
  uint8_t bytes[4096];
  for (uint32_t step = 0; count > 0; count -= step) {
    step = std::min<uint32_t>(count, sizeof bytes);
    if (!ReadBytes({bytes, step})) return false;
  }
  return true;
}

bool CTarnFile::ReadRecordData(Block& data, uint32_t size) {
  // With a file of 3 MiB, a record of 20 MiB is read in steps of 3, 3, 6 and 8 MiB, so memory
  // grows only after the data so far has really arrived. A size of 0 reads nothing and leaves the
  // block as it is.
  const uint32_t firstStep =
      size > kFirstReadSize ? std::max(file_->GetSize(), kFirstReadSize) : kFirstReadSize;
  for (uint32_t held = 0; held < size;) {
    const uint32_t step = std::min(size - held, std::max(held, firstStep));
    if (!ResizeBlock(data, held + step) || !ReadBytes({data.get() + held, step})) return false;
    held += step;
  }
  return true;
}

bool CTarnFile::ReadBytes(std::span<uint8_t> bytes) {
  if (!file_) return FailCheck({kSource, __LINE__});
  // Asks IsGood and not HasFailed, because a QDStreamFile read at the end of a section sets only
  // eofbit.
  return file_->Read(bytes).IsGood();
}

bool CTarnFile::ReadUInt32(uint32_t& value) {
  return ReadBytes({reinterpret_cast<uint8_t*>(&value), sizeof value});
}

bool CTarnFile::SkipByte() {
  uint8_t byte = 0;
  return ReadBytes({&byte, 1});
}

bool CTarnFile::SetCompression(bool on) {
  if (!file_) return FailCheck({kSource, __LINE__});
  if (on) {
    uint32_t unused = 0;
    // Four bytes stand between the record header and the compressed data. They are consumed here
    // and their value is ignored.
    ReadUInt32(unused);
    return file_->SetCompression(true);
  }
  const bool ended = file_->SetCompression(false);
  // Reading up to the end of the section can leave eofbit set, and every later ReadBytes would
  // then fail. This also has to precede GetPosition, which gives no position for a failed stream.
  file_->ClearState();
  file_->GetPosition();  // Brings the host's stream to the end of the section.
  return ended;
}

bool CTarnFile::SetEndOfFile() {
  if (file_ && file_->IsCompressed()) {
    QDFile::RecordCompressionError(NativeCompressedReadFailed);
    return false;
  }
  // Only sets the mark. ReadNextRecord does not look at it, so the caller's loop has to ask
  // IsEndOfFile.
  endOfFile_ = true;
  return true;
}

bool CTarnFile::Prepare(CTarnFileRecordHandler& handler) {
  return handler.BeginImport(*this) && handler.PrepareImport();
}

bool CTarnFile::SetUpHandlers() {
  // The map holds plain pointers to the handlers, so it is emptied before they are deleted.
  tagMap_ = {};
  handlers_.DeleteAll();
  if (!handlers_.AddTail(TryMake<GeneralRecordHandler>().release()) ||
      !handlers_.AddTail(TryMake<CompressionRecordHandler>().release())) {
    return false;
  }
  for (ListItem* item = handlers_.GetHead(); item; item = item->GetNext()) {
    if (!Prepare(AsHandler(item))) return false;
  }
  if (!BuildTagMap()) return false;

  // Created only when absent, so a callback set earlier survives a second call. The null arguments
  // below then select these two in place of any handler that a caller had set.
  if (!ownDefaultHandler_) ownDefaultHandler_.emplace();
  if (!ownStripHandler_) ownStripHandler_.emplace();
  SetDefaultHandler(nullptr);
  SetStripHandler(nullptr);
  return Prepare(*defaultHandler_) && Prepare(*stripHandler_);
}

void CTarnFile::RemoveHandlers() {
  // Cleared before the objects they may point to are destroyed. FindHandler then answers null, and
  // ReadNextRecord skips the records.
  defaultHandler_ = stripHandler_ = nullptr;
  ownDefaultHandler_.reset();
  ownStripHandler_.reset();
  tagMap_ = {};
  handlers_.DeleteAll();
}

bool CTarnFile::BuildTagMap() {
  tagMap_ = {};
  for (ListItem* item = handlers_.GetHead(); item; item = item->GetNext()) {
    for (const NativeTag tag : AsHandler(item).GetTagList()) {
      if (!tagMap_.Add(tag, &AsHandler(item))) return false;
    }
  }
  return true;
}

void CTarnFile::SetRecordCallback(void* context, RecordCallback callback) {
  // The callback belongs to the file's own default handler; a default handler supplied by the
  // caller does not use it.
  if (ownDefaultHandler_) ownDefaultHandler_->SetRecordCallback(context, callback);
}

void CTarnFile::SetDefaultHandler(CTarnFileRecordHandler* handler) {
  // Null stays null as long as SetUpHandlers has not created the file's own handler.
  defaultHandler_ = !handler && ownDefaultHandler_ ? &*ownDefaultHandler_ : handler;
}

void CTarnFile::SetStripHandler(StripSubTreeRecordHandler* handler) {
  stripHandler_ = !handler && ownStripHandler_ ? &*ownStripHandler_ : handler;
}

CTarnFileRecordHandler* CTarnFile::FindHandler(uint32_t tag) {
  // Asked first, so that it can take a record away from the handler that would otherwise get it.
  if (stripHandler_ && stripHandler_->IsTagInList(tag)) return stripHandler_;
  if (CTarnFileRecordHandler* handler = tagMap_.Lookup(tag)) return handler;
  // Reaches handlers that claim a tag through IsTagInList without having it in the map.
  for (ListItem* item = handlers_.GetHead(); item; item = item->GetNext()) {
    if (AsHandler(item).IsTagInList(tag)) return &AsHandler(item);
  }
  return defaultHandler_;
}

bool CTarnFile::AddAtomicTag(uint32_t tag) { return AddTag(atomicTags_, tag); }

bool CTarnFile::AddEssentialTag(uint32_t tag) { return AddTag(essentialTags_, tag); }

// The handlers of the file's structure and of the records that nobody claims are part of the record
// file, and are kept with it.

void StandardDefaultRecordHandler::SetRecordCallback(void* context, RecordCallback callback) {
  context_ = context;
  callback_ = callback;
}

bool StandardDefaultRecordHandler::HandleRecord(BastionFileRecord& record) {
  // A negative answer from the callback makes ReadNextRecord return false. Without a callback the
  // record is accepted and ignored.
  return !callback_ || callback_(context_, record) >= 0;
}

std::span<const NativeTag> GeneralRecordHandler::GetTagList() const {
  // Static, because the span that is returned outlives the call. A tag added here also needs a
  // case in HandleRecord, whose default refuses it.
  static constexpr NativeTag kTags[] = {TagEndOfFile, TagFileHeader, TagAtomicTags,
                                        TagEssentialTags};
  return kTags;
}

bool GeneralRecordHandler::HandleRecord(BastionFileRecord& record) {
  if (!file_) return FailCheck({kSource, __LINE__});
  switch (record.GetTag()) {
    case TagFileHeader:
      return CheckFileHeader(record);
    case TagEndOfFile:
      return file_->SetEndOfFile();
    case TagAtomicTags:
      return ReadTagList(record, *file_, &CTarnFile::AddAtomicTag);
    case TagEssentialTags:
      return ReadTagList(record, *file_, &CTarnFile::AddEssentialTag);
    default:
      return false;
  }
}

}  // namespace stratify
