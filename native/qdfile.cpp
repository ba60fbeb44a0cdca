/*
 * Records a failure in the library's error state, marks the file bad, and switches compressed
 * sections on and off.
 */
#include "native/qdfile.h"

namespace stratify {

void QDFile::ReportError(int32_t id) {
  switch (id) {
    case NativeCompressionFailed:
    case NativeCompressedReadFailed:
    case NativeCompressedWriteFailed:
      RecordCompressionError(id);
      break;
    case NativeReadFailed:
    case NativeWriteFailed:
    case NativeOpenFailed:
      RecordStreamError(id);
      break;
    default:
      SetError(id, 0);
  }
  SetBad();
}

void QDFile::ReportErrorText(int32_t id, std::string_view text) {
  SetError(id, text, 0);
  SetBad();
}

bool QDFile::SetCompression(bool on) {
  // Set before StartDecompression runs and taken back if that fails. When switching off it stays
  // cleared even if StopCompression fails.
  compressed_ = on;
  if (!on) return StopCompression();
  if (StartDecompression()) return true;
  compressed_ = false;
  return false;
}

}  // namespace stratify
