#include <gtest/gtest.h>

#include <atomic>

#include "filter/import_records.h"
#include "filter/png_encoder.h"
#include "native/exporter.h"
#include "psd/reader.h"
#include "tests/support/memory_stream.h"
#include "tests/support/native_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"

// The sanitizers' own, which GCC declares in no header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace stratify {
namespace {

// The largest block allocated while one lives. The sanitizer takes hooks for good, so they are
// installed once and record only then.
class LargestAllocation {
 public:
  LargestAllocation() {
    [[maybe_unused]] static const int installed =
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    largest_ = 0;
    recording_ = true;
  }
  ~LargestAllocation() { recording_ = false; }

  size_t Size() const { return largest_; }

 private:
  static void OnMalloc(const volatile void*, size_t size) {
    if (!recording_) return;
    size_t largest = largest_;
    while (size > largest && !largest_.compare_exchange_weak(largest, size)) {
    }
  }
  static void OnFree(const volatile void*) {}

  static inline std::atomic<bool> recording_ = false;
  static inline std::atomic<size_t> largest_ = 0;
};

// A layer with transparency is stored, so its PNG is written as it is made, and a layer costs the
// memory of its bitmaps alone.
TEST(DocumentTree, HoldsNoStoredPngWhole) {
  constexpr int32_t kSide = 512;
  const TempFolder folder;
  const std::u16string path = folder.Write(
      u"d.psd", PsdBuilder()
                    .Size(kSide, kSide)
                    .Layer(LayerBuilder("a").At({0, 0, kSide, kSide}).Fill({1, 2, 3}).Alpha(9))
                    .Build());
  PsdReadResult psd = ReadPsdFile(path);
  ASSERT_EQ(psd.layers.size(), 1u);
  const uint64_t pngSize =
      StoredPngSize(*psd.layers[0].colourDib, psd.layers[0].transparencyDib.get());
  MemoryStream stream;
  stream.contents.reserve(2 * pngSize);  // The host's memory is not the filter's.
  stream.writeSizes.reserve(2 * pngSize / 512);
  CExporter exporter;
  ASSERT_TRUE(exporter.OpenStream(&stream));
  RecordWriter writer(exporter);
  {
    const LargestAllocation largest;
    WriteDocumentTree(writer, {u"d.psd", psd.profile}, psd.layers);
    EXPECT_LT(largest.Size(), pngSize / 4);
  }
  writer.Write(TagEndOfFile);
  ASSERT_TRUE(exporter.Finish());
  const NativeRecords records = ParseNativeStream(stream.contents);
  const auto png = std::ranges::find(records, TagBitmapPng, &NativeRecord::tag);
  ASSERT_NE(png, records.end());
  EXPECT_EQ(png->payload.size(), LeName(u"d.psd-a").size() + pngSize);
}

}  // namespace
}  // namespace stratify
