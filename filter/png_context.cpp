#include "filter/png_context.h"

#include <cstdlib>

namespace stratify {
namespace {

PngContext& ContextOf(png_structp png) { return *static_cast<PngContext*>(png_get_error_ptr(png)); }

void IgnoreWarning(png_structp, const char*) {}

// Without a function of ours the library would take the stream for a FILE.
void IgnoreFlush(png_structp) {}

}  // namespace

PngContext::PngContext(vcFile& stream, Direction direction)
    : stream_(stream), structures_{direction} {
  const bool reading = direction == Direction::Read;
  const auto create = reading ? png_create_read_struct_2 : png_create_write_struct_2;
  const bool made = Run([&] {
    structures_.png =
        create(PNG_LIBPNG_VER_STRING, this, OnError, IgnoreWarning, this, Allocate, nullptr);
    structures_.info = png_create_info_struct(Png());
  });
  if (!made || !Info()) throw std::bad_alloc();

  if (reading) {
    png_set_read_fn(Png(), this, PngReadCallback);
  } else {
    png_set_write_fn(Png(), this, PngWriteCallback, IgnoreFlush);
  }
  png_set_compression_buffer_size(Png(), kTransferSize);
  // The library's own limit is a million pixels a side. Ours is the size of a bitmap.
  png_set_user_limits(Png(), PNG_UINT_31_MAX, PNG_UINT_31_MAX);
}

PngContext::Structures::~Structures() {
  if (direction == Direction::Read) {
    png_destroy_read_struct(&png, &info, nullptr);
  } else {
    png_destroy_write_struct(&png, &info);
  }
}

void PngContext::OnError(png_structp png, const char*) { ContextOf(png).guard_.Abandon(); }

// The library reports a lack of memory like any other error, so it is noted here.
void* PngContext::Allocate(png_structp png, png_alloc_size_t size) {
  void* block = std::malloc(size);
  if (!block) static_cast<PngContext*>(png_get_mem_ptr(png))->outOfMemory_ = true;
  return block;
}

void PngContext::PngReadCallback(png_structp png, uint8_t* data, size_t length) {
  PngContext& self = ContextOf(png);
  const uint32_t count = self.guard_.Callback(
      [&] { return self.stream_.Read(data, static_cast<uint32_t>(length), kMayFallShort); });
  if (count != length) self.guard_.Abandon();
}

void PngContext::PngWriteCallback(png_structp png, uint8_t* data, size_t length) {
  PngContext& self = ContextOf(png);
  self.guard_.Callback([&] { self.stream_.WriteBytes({data, length}); });
}

}  // namespace stratify
