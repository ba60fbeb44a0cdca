/*
 * Reads the dimensions and component count of a JPEG by letting libjpeg parse no more than its
 * header. The library pulls its bytes from the stream through a JpegStreamManager, and both its
 * own fatal errors and the stream's exceptions leave it by the one LibraryGuard, which the error
 * handler finds in `client_data`.
 */
#include "common/jpeg_probe.h"

#include <memory>

#include "common/errors.h"
#include "common/jpeg_stream_manager.h"
#include "platform/owner.h"

#include <jerror.h>  // Needs jpeglib.h first.

namespace stratify {
namespace {

using Decompression =
    std::unique_ptr<jpeg_decompress_struct, CallOnDelete<jpeg_destroy_decompress>>;

[[noreturn]] void JpegErrorExit(j_common_ptr decompressor) {
  static_cast<LibraryGuard*>(decompressor->client_data)->Abandon();
}

}  // namespace

JpegHeader ReadJpegHeader(vcFile& stream) {
  stream.Open(OpenMode::Read);

  LibraryGuard guard;
  JpegStreamManager source;
  source.Init(stream, guard);

  jpeg_error_mgr errors;
  jpeg_std_error(&errors);
  errors.error_exit = JpegErrorExit;
  errors.output_message = [](j_common_ptr) {};  // The standard error stream is the host's.

  jpeg_decompress_struct decompressor{};
  decompressor.err = &errors;
  decompressor.client_data = &guard;
  // The struct starts out zeroed, so destroying it after a creation that was abandoned finds no
  // memory manager to release.
  const Decompression owner(&decompressor);
  const bool read = guard.Run([&] {
    jpeg_create_decompress(&decompressor);
    decompressor.src = &source;
    jpeg_read_header(&decompressor, /*require_image=*/TRUE);
  });
  if (!read) {
    throw CBException(errors.msg_code == JERR_OUT_OF_MEMORY ? ErrOutOfMemory : ErrCorruptJpeg);
  }

  stream.Close();
  return {decompressor.image_width, decompressor.image_height, decompressor.num_components};
}

}  // namespace stratify
