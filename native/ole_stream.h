#pragma once

#include <memory>

#include "native/stream_file.h"
#include "platform/com.h"

namespace stratify {

class costream;

// A file over a COM stream. When it is open it has taken over one reference to that stream, which
// it releases when it is closed.
class QDOleStream : public QDStreamFile {
 public:
  explicit QDOleStream(IStream* stream, int32_t optionA = 0, int32_t optionB = 0);

  // An open file with a reference of its own to `stream`; null on failure.
  static std::unique_ptr<QDOleStream> Share(IStream* stream);

  // Opens on a compound file.
  bool Open(const PathName& path, OpenMode mode, ShareMode share);
  bool Attach(IStream* stream);

  bool IsOpen() const override;

  // The size in the stream's statistics, which does not count buffered output.
  uint32_t GetSize() override;
  void Close() override;

 private:
  // Null when there was no memory for it.
  costream* ComStream() const;
};

}  // namespace stratify
