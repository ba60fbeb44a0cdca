#pragma once

#include <array>
#include <cstdio>  // jpeglib.h needs it first.

#include <jpeglib.h>

#include "common/file.h"
#include "common/library_guard.h"

namespace stratify {

// libjpeg's source and destination over a stream.
class JpegStreamManager : public jpeg_destination_mgr, public jpeg_source_mgr {
 public:
  // `stream` is open, and the library is called only in runs of `guard`.
  void Init(vcFile& stream, LibraryGuard& guard);

 private:
  static JpegStreamManager& Of(j_decompress_ptr decompressor);
  static boolean FillInputBuffer(j_decompress_ptr decompressor);
  static void SkipInputData(j_decompress_ptr decompressor, long count);

  static JpegStreamManager& Of(j_compress_ptr compressor);
  static void InitDestination(j_compress_ptr compressor);
  static boolean EmptyOutputBuffer(j_compress_ptr compressor);
  static void TermDestination(j_compress_ptr compressor);

  vcFile* stream_ = nullptr;
  LibraryGuard* guard_ = nullptr;
  std::array<uint8_t, 4096> buffer_;
  bool startOfFile_ = false;
};

}  // namespace stratify
