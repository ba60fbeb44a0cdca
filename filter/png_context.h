#pragma once

#include <png.h>

#include <new>

#include "common/file.h"
#include "common/library_guard.h"

namespace stratify {

// libpng's structures for reading one file from a stream, or for writing one to it.
class PngContext {
 public:
  enum class Direction { Read, Write };

  // How much compressed data goes to the stream, or comes from it, at a time: the size of every
  // chunk of image data but the last.
  static constexpr size_t kTransferSize = 64 * 1024;

  // Throws std::bad_alloc.
  PngContext(vcFile& stream, Direction direction);

  png_structp Png() const { return structures_.png; }
  png_infop Info() const { return structures_.info; }

  // Runs calls to the library, by the rules of LibraryGuard::Run; false when it gave up. Throws
  // what the stream threw, and std::bad_alloc when libpng or zlib ran out of memory.
  template <typename Calls>
  [[nodiscard]] bool Run(const Calls& calls) {
    const bool done = guard_.Run(calls);
    if (outOfMemory_) throw std::bad_alloc();
    return done;
  }

 private:
  struct Structures {
    ~Structures();

    Direction direction;
    png_structp png = nullptr;
    png_infop info = nullptr;
  };

  [[noreturn]] static void OnError(png_structp png, const char* message);
  static void* Allocate(png_structp png, png_alloc_size_t size);
  static void PngReadCallback(png_structp png, uint8_t* data, size_t length);
  static void PngWriteCallback(png_structp png, uint8_t* data, size_t length);

  vcFile& stream_;
  LibraryGuard guard_;
  bool outOfMemory_ = false;
  Structures structures_;
};

}  // namespace stratify
