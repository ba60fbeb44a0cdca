#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "native/record.h"
#include "platform/com.h"

namespace stratify {

class CTarnFile;
class QDLexFile;

// Writes one record stream. It can be opened once, which writes the magic; everything else fails
// until then. Nothing throws. Destruction flushes and closes.
class CTrnExport {
 public:
  virtual ~CTrnExport() = default;

  // Holds a reference to `stream` until it is destroyed.
  virtual bool OpenStream(IStream* stream) = 0;
  virtual bool OpenFile(std::string_view ansiPath) = 0;

  // Writes into a handle block, and so always fails in the filter, which has no HandleTable.
  virtual bool OpenMemory() = 0;

  // `number` receives the record's 1-based number. Neither it nor the answer says that the bytes
  // have arrived: Finish does.
  virtual bool WriteRecord(const CTarnFileRecord& record, int32_t* number = nullptr) = 0;
  virtual bool WriteEmptyRecord(uint32_t tag, int32_t* number = nullptr) = 0;

  // Flushes, and answers whether every record so far was intact and the stream took every byte.
  [[nodiscard]] virtual bool Finish() = 0;

  // The whole block of an exporter that was opened on memory.
  virtual bool GetMemory(std::span<uint8_t>& block) = 0;
  virtual int32_t GetRecordCount() const = 0;
};

class CExporter final : public CTrnExport {
 public:
  CExporter();
  ~CExporter() override;

  bool OpenStream(IStream* stream) override;
  bool OpenFile(std::string_view ansiPath) override;
  bool OpenMemory() override;
  bool WriteRecord(const CTarnFileRecord& record, int32_t* number = nullptr) override;

  // Writes `tail` from where it lies after the record's own bytes, giving the stream what it would
  // get had the tail been appended to the record. A tail that makes the record too large for a
  // stream loses the record, as a broken one does.
  bool WriteRecord(const CTarnFileRecord& record, std::span<const uint8_t> tail,
                   int32_t* number = nullptr);

  // The same for a tail of `tailSize` bytes that follow with WriteTail as they are made, so that
  // they need not be held. The record is whole once exactly that many have come when CloseTail is
  // called, which writing another record or finishing does too; bytes beyond them are not written.
  // A record refused here, whose number is 0, takes no tail.
  bool OpenTail(const CTarnFileRecord& record, uint64_t tailSize, int32_t* number = nullptr);
  // `number` is the one that OpenTail gave. Bytes for a tail that is not open lose the stream.
  void WriteTail(int32_t number, std::span<const uint8_t> bytes);
  // Whether the tail came whole; false when it is not open.
  bool CloseTail(int32_t number);

  bool WriteEmptyRecord(uint32_t tag, int32_t* number = nullptr) override;
  [[nodiscard]] bool Finish() override;
  bool GetMemory(std::span<uint8_t>& block) override;
  int32_t GetRecordCount() const override;

  // Whether the opening failed because memory ran out, rather than because the stream could not be
  // written.
  bool RanOutOfMemory() const { return ranOutOfMemory_; }

 private:
  // Starts the stream in `file`, which may be null or have failed to open.
  bool Start(std::unique_ptr<QDLexFile> file);
  // Opens on the file that `makeFile` answers, which is open or null.
  template <typename MakeFile>
  bool Open(const MakeFile& makeFile);

  std::unique_ptr<QDLexFile> file_;
  std::unique_ptr<CTarnFile> recordFile_;
  bool recordLost_ = false;
  bool ranOutOfMemory_ = false;
  int32_t tailRecord_ = 0;  // The record whose tail is open, if any.
  uint64_t tailOwed_ = 0;   // The bytes that it still lacks.
  bool tailOverrun_ = false;
};

// Null when memory runs out.
std::unique_ptr<CExporter> CreateExporter();

}  // namespace stratify
