#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "native/record.h"
#include "native/record_callback.h"
#include "platform/com.h"

namespace stratify {

class CTarnFile;
class QDLexFile;

// Reads one record stream. It can be opened once, which checks the magic; everything else fails
// until that has succeeded. Nothing throws but the callback, whose exceptions pass through.
class CTrnImport {
 public:
  virtual ~CTrnImport() = default;

  // Holds a reference to `stream` until it is destroyed. Compressed sections can be read only from
  // a stream whose statistics report no write access.
  virtual bool OpenStream(IStream* stream) = 0;

  // The file is closed when ReadRecords returns.
  virtual bool OpenFile(std::string_view ansiPath) = 0;

  // Keeps a copy of `bytes`.
  virtual bool OpenMemory(std::span<const uint8_t> bytes) = 0;

  virtual bool SetRecordCallback(void* context, RecordCallback callback) = 0;

  // Gives the callback every record in order, except the file header, the lists of tags and the
  // records around compressed sections. True when the reading ended at TagEndOfFile, which is not
  // delivered either and must not stand inside a compressed section.
  virtual bool ReadRecords() = 0;
};

class CImporter final : public CTrnImport {
 public:
  CImporter();
  ~CImporter() override;

  bool OpenStream(IStream* stream) override;
  bool OpenFile(std::string_view ansiPath) override;
  bool OpenMemory(std::span<const uint8_t> bytes) override;
  bool SetRecordCallback(void* context, RecordCallback callback) override;
  bool ReadRecords() override;

  // Large records of `tag` come with their first bytes only, and the callback reads the rest from
  // the stream (CTarnFile::LeaveTailInStream). Must come after a successful open.
  bool LeaveTailInStream(uint32_t tag);

  // How far the reading has come, in whole per cent of the stream.
  int32_t GetProgress();

  // Whether the last opening or reading failed because memory ran out, rather than because the
  // stream could not be read.
  bool RanOutOfMemory() const { return ranOutOfMemory_; }

 private:
  // Starts on the stream in `file`, which is open or null.
  bool Start(std::unique_ptr<QDLexFile> file);
  // Opens on the file that `makeFile` answers, which is open or null.
  template <typename MakeFile>
  bool Open(const MakeFile& makeFile);
  void UpdateLastPosition();

  std::unique_ptr<QDLexFile> file_;
  std::unique_ptr<CTarnFile> recordFile_;
  uint32_t streamSize_ = 0;
  int64_t lastPosition_ = 0;
  bool ranOutOfMemory_ = false;
};

// Null when memory runs out.
std::unique_ptr<CImporter> CreateImporter();

}  // namespace stratify
