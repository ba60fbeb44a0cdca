/*
 * Joins libjpeg's reading and writing callbacks to a stream through one 4096-byte buffer. The
 * library moves the pointers and counts in the two base structs, and calls back when the buffer
 * runs empty or full. Each access to the stream runs inside the guard's Callback, so an exception
 * of the stream never unwinds through the library's C frames.
 */
#include "common/jpeg_stream_manager.h"

#include <jerror.h>

namespace stratify {
namespace {

constexpr uint8_t kEndOfImage[] = {0xFF, JPEG_EOI};

}  // namespace

void JpegStreamManager::Init(vcFile& stream, LibraryGuard& guard) {
  stream_ = &stream;
  guard_ = &guard;

  next_input_byte = nullptr;
  bytes_in_buffer = 0;
  init_source = [](j_decompress_ptr decompressor) { Of(decompressor).startOfFile_ = true; };
  fill_input_buffer = FillInputBuffer;
  skip_input_data = SkipInputData;
  resync_to_restart = jpeg_resync_to_restart;
  term_source = [](j_decompress_ptr) {};

  init_destination = InitDestination;
  empty_output_buffer = EmptyOutputBuffer;
  term_destination = TermDestination;
}

// The library knows only the base struct, which is a part of the manager, so the cast down finds
// the rest.
JpegStreamManager& JpegStreamManager::Of(j_decompress_ptr decompressor) {
  return static_cast<JpegStreamManager&>(*decompressor->src);
}

boolean JpegStreamManager::FillInputBuffer(j_decompress_ptr decompressor) {
  JpegStreamManager& self = Of(decompressor);
  self.next_input_byte = self.buffer_.data();
  self.bytes_in_buffer = self.guard_->Callback(
      [&] { return self.stream_->Read(self.buffer_.data(), self.buffer_.size(), kMayFallShort); });
  if (self.bytes_in_buffer == 0) {
    if (self.startOfFile_) ERREXIT(decompressor, JERR_INPUT_EMPTY);
    // The library knows best whether the file may end here.
    WARNMS(decompressor, JWRN_JPEG_EOF);
    // The invented end marker lets the library finish with what it has instead of asking for more
    // without end.
    self.next_input_byte = kEndOfImage;
    self.bytes_in_buffer = sizeof kEndOfImage;
  }
  self.startOfFile_ = false;
  return TRUE;
}

void JpegStreamManager::SkipInputData(j_decompress_ptr decompressor, long count) {
  if (count <= 0) return;
  JpegStreamManager& self = Of(decompressor);
  auto left = static_cast<size_t>(count);
  // Skipping 5000 bytes with 1000 in the buffer leaves 4000 to go; a refill of 4096 covers them,
  // and 96 stay unread.
  while (left > self.bytes_in_buffer) {
    left -= self.bytes_in_buffer;
    FillInputBuffer(decompressor);
  }
  self.next_input_byte += left;
  self.bytes_in_buffer -= left;
}

JpegStreamManager& JpegStreamManager::Of(j_compress_ptr compressor) {
  return static_cast<JpegStreamManager&>(*compressor->dest);
}

void JpegStreamManager::InitDestination(j_compress_ptr compressor) {
  JpegStreamManager& self = Of(compressor);
  self.next_output_byte = self.buffer_.data();
  self.free_in_buffer = self.buffer_.size();
}

boolean JpegStreamManager::EmptyOutputBuffer(j_compress_ptr compressor) {
  JpegStreamManager& self = Of(compressor);
  // The buffer is full here whatever the library's own pointer and count say, so all of it is
  // written.
  self.guard_->Callback([&] { self.stream_->WriteBytes(self.buffer_); });
  InitDestination(compressor);
  return TRUE;
}

void JpegStreamManager::TermDestination(j_compress_ptr compressor) {
  JpegStreamManager& self = Of(compressor);
  self.guard_->Callback([&] {
    self.stream_->WriteBytes({self.buffer_.data(), self.next_output_byte});
    self.stream_->Flush();
  });
}

}  // namespace stratify
