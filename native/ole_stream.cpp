/*
 * Puts a costream over a COM stream and serves it as a file. ComStream is null when the costream
 * could not be made, so the methods test it before use.
 */
#include "native/ole_stream.h"

#include "native/costream.h"

namespace stratify {

QDOleStream::QDOleStream(IStream* stream, int32_t optionA, int32_t optionB)
    : QDStreamFile(TryMake<costream>(stream), 0, optionA, optionB) {
  if (OpenMode mode = 0; ComStream() && ComStream()->GetOpenMode(mode)) openMode_ = mode;
}

std::unique_ptr<QDOleStream> QDOleStream::Share(IStream* stream) {
  auto file = TryMake<QDOleStream>(stream);
  if (!file || !file->IsOpen()) return nullptr;
  // The open file has taken over one reference, so this one makes up for it and the caller keeps
  // its own. It comes after the test because a file that did not open took none.
  stream->AddRef();
  return file;
}

costream* QDOleStream::ComStream() const { return dynamic_cast<costream*>(&Stream()); }

bool QDOleStream::Open(const PathName& path, OpenMode mode, ShareMode share) {
  if (!path.IsValid() || !ComStream()) return FailCheck({"qdfile", __LINE__});
  ClearState();
  // Keeps the mode as the caller gave it; kModeBinary is added only for the stream.
  openMode_ = mode;
  if (share == ShareMode::Exclusive) share = ShareMode::DenyNone;
  if (SUCCEEDED(ComStream()->Open(path.GetPath().View(), mode | kModeBinary, share))) return true;
  ReportError(NativeOpenFailed);
  return false;
}

// Adds no reference, unlike Share.
bool QDOleStream::Attach(IStream* stream) {
  return ComStream() && SUCCEEDED(ComStream()->Attach(stream));
}

bool QDOleStream::IsOpen() const { return ComStream() && ComStream()->IsOpen(); }

uint32_t QDOleStream::GetSize() {
  STATSTG statistics{};
  // STATFLAG_NONAME leaves the name out, so there is no string to free. A failure answers 0, just
  // as an empty stream does.
  if (!IsOpen() || FAILED(ComStream()->GetStream()->Stat(&statistics, STATFLAG_NONAME))) return 0;
  return static_cast<uint32_t>(statistics.cbSize.QuadPart);
}

void QDOleStream::Close() {
  if (ComStream()) ComStream()->Close();
}

}  // namespace stratify
