#include <sanitizer/lsan_interface.h>

#include <array>
#include <cstdlib>

#include "common/errors.h"
#include "common/zip_archive.h"
#include "filter/import_records.h"
#include "native/conversion_dpi.h"
#include "native/error_state.h"
#include "native/exporter.h"
#include "platform/message_box.h"
#include "psd/layer_colours.h"
#include "psd/reader.h"
#include "psd/text/font_mapper.h"
#include "tests/support/dibs.h"
#include "tests/support/profiles.h"
#include "tests/sweep/posix/failing_allocator.h"
#include "tests/sweep/road.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes();

// minizip 1.1 loses its read buffer when zlib cannot start. The DLL has a later version.
const char* __lsan_default_suppressions() { return "leak:unzOpenCurrentFile3"; }

namespace stratify {
namespace {

class AllocationFailure : public Road {
 protected:
  void Sweep(Shortage shortage) {
    // The state that the thread keeps from call to call, made before anything is counted.
    ConversionDpi(), ZipLastError(), nativeErrorState();
    bool struck = true;
    for (size_t n = 1; struck; ++n) {
      const Trouble trouble = [&](MemoryStream& stream, const Call& call) {
        // Only the filter is short of memory, not the host's stream, which logs its calls.
        if (Imports()) stream.contents.reserve(1 << 20);
        stream.readSizes.reserve(1 << 12);
        stream.writeSizes.reserve(1 << 12);
        const HRESULT result = [&] {
          const FailingAllocator allocator(n, shortage);
          const HRESULT result = call();
          struck = allocator.HasStruck();
          return result;
        }();
        // The stream can be read and the file made, and a call that fails must not say otherwise.
        if (FAILED(result)) {
          const Outcome outcome = OutcomeOf(result);
          EXPECT_NE(outcome, FailureWithMessage(ErrFileRead)) << "allocation " << n;
          EXPECT_NE(outcome, FailureWithMessage(ErrFileCreate)) << "allocation " << n;
          EXPECT_NE(outcome, Outcome{E_FAIL}) << "allocation " << n;
        }
        return result;
      };
      // Unlike the check for leaks at exit, this also sees what is still reachable: an open file.
      const size_t before = __sanitizer_get_current_allocated_bytes();
      ASSERT_TRUE(Survives(trouble)) << "allocation " << n;
      ASSERT_EQ(__sanitizer_get_current_allocated_bytes(), before) << "allocation " << n;
      ASSERT_TRUE(struck || n > 1);
    }
    // Memory that is short for the new bitmap alone lets the import go on to the end.
    if (shortage == Shortage::Once) {
      EXPECT_EQ(HasKeptColours(), GetParam().convertsColours);
    }
  }
};

using OneAllocationFails = AllocationFailure;
using MemoryRunsOut = AllocationFailure;

TEST_P(OneAllocationFails, AndTheCallFailsCleanlyOrIsRight) { Sweep(Shortage::Once); }
TEST_P(MemoryRunsOut, AndTheCallFailsCleanlyOrIsRight) { Sweep(Shortage::Lasting); }

INSTANTIATE_TEST_SUITE_P(Sweep, OneAllocationFails, testing::ValuesIn(kJourneys));
INSTANTIATE_TEST_SUITE_P(Sweep, MemoryRunsOut, testing::ValuesIn(kJourneys));

// Only once, because each of its thousand rounds builds the transform anew.
INSTANTIATE_TEST_SUITE_P(SlowSweep, OneAllocationFails,
                         testing::Values(Journey{"ImportCmyk", Direction::Import, CmykPsd, true}));

// Memory may run out for any record, the PNG's among them, which are written from where they lie or
// as they are made: the records are then cut short by ErrOutOfMemory, which the host sees as "Not
// enough memory", and are otherwise whole.
TEST(DocumentTree, IsWholeOrSaysThatMemoryRanOut) {
  const TempFolder folder;
  const MessageBoxCapture noBoxes{[](const std::string&, const std::string&) {}};
  const std::u16string path = folder.Write(u"d.psd", LayeredPsd());
  struct Written {
    BErrorCode error;
    bool whole;
    bool struck;
    Bytes stream;
  };
  const auto write = [&](size_t n) {
    PsdReadResult psd = ReadPsdFile(path);
    MemoryStream stream;
    stream.contents.reserve(1 << 20);  // Only the records are short of memory.
    stream.writeSizes.reserve(1 << 12);
    CExporter exporter;
    exporter.OpenStream(&stream);
    RecordWriter writer(exporter);
    Written written{};
    written.error = ErrorCodeOf([&] {
      const FailingAllocator allocator(n, Shortage::Once);
      WriteDocumentTree(writer, {u"d.psd", psd.profile}, psd.layers);
      writer.Write(TagEndOfFile);
      written.struck = allocator.HasStruck();
    });
    written.whole = exporter.Finish();
    written.stream = stream.contents;
    return written;
  };
  const Written right = write(SIZE_MAX);
  ASSERT_TRUE(right.whole);
  for (size_t n = 1;; ++n) {
    const Written written = write(n);
    if (written.error == ErrNone && !written.struck) break;
    ASSERT_TRUE(written.error == ErrOutOfMemory ||
                (written.error == ErrNone && written.whole && written.stream == right.stream))
        << "allocation " << n << ": " << written.error;
  }
}

// RGB, whose transform takes fewer allocations to build than that of CMYK.
TEST(LayerColours, KeepsTheColoursOfALayerWhoseNewBitmapCannotBeAllocated) {
  PSD_ICCProfile profile;
  profile.SetData(SwappedRgbProfile());
  bool struck = true;
  bool keptTheFirstOnly = false;
  for (size_t n = 1; struck; ++n) {
    const DibPtr red = DibOf(24, {Hex("0000FF")});
    PsdLayerRecord layers[] = {{.colourDib = red}, {.colourDib = red}};
    bool libraryFailed = false;
    const BErrorCode error = ErrorCodeOf([&] {
      const FailingAllocator allocator(n, Shortage::Once);
      try {
        ConvertLayerColours(layers, profile, kCmykProfileId, kSrgbProfileId);
      } catch (const std::bad_alloc&) {
        libraryFailed = true;
      }
      struck = allocator.HasStruck();
    });
    ASSERT_EQ(error, ErrNone) << "allocation " << n;
    if (libraryFailed) continue;
    const auto kept = [&](const PsdLayerRecord& layer) { return layer.colourDib == red; };
    for (const PsdLayerRecord& layer : layers) {
      EXPECT_TRUE(kept(layer) || RowsOf(layer.colourDib) == std::vector<Bytes>{Hex("FF0000")}) << n;
    }
    keptTheFirstOnly |= kept(layers[0]) && !kept(layers[1]);
  }
  EXPECT_TRUE(keptTheFirstOnly);
}

// CMYK, whose transform takes a thousand allocations to build: the last allocation of all, the new
// bitmap of the last layer, is the one that fails.
TEST(LayerColours, KeepsTheCmykOfALayerWhoseNewBitmapCannotBeAllocated) {
  const DibPtr paper = DibOf(32, {Hex("00000000")});
  std::array<PsdLayerRecord, 2> layers;
  const auto convert = [&](size_t n) {
    for (PsdLayerRecord& layer : layers) layer = {.colourDib = paper, .cmykSource = true};
    const FailingAllocator allocator(n, Shortage::Once);
    ConvertLayerColours(layers, PSD_ICCProfile(), kCmykProfileId, kSrgbProfileId);
    return allocator.Count();
  };
  convert(SIZE_MAX);  // What is made once for the process is made now.
  convert(convert(SIZE_MAX));
  EXPECT_FALSE(layers[0].cmykSource);
  EXPECT_EQ(layers[0].colourDib->BitCount(), 24);
  EXPECT_TRUE(layers[1].cmykSource);
  EXPECT_EQ(layers[1].colourDib, paper);
}

// Past the first hundred the archive is unpacked, and the allocations repeat from record to record.
size_t NextInFontMap(size_t n) { return n + (n < 100 ? 1 : n / 4); }

// Guessing gives other names.
bool KnowsTimes(const CFontMapper& mapper, FontMapMode mode) {
  return mode == FontMapMode::ByFamily
             ? mapper.FamilyToPostScript(u"Times", false, false) == u"Times-Roman"
             : mapper.PostScriptToFamily(u"TimesNewRomanPSMT").family == u"Times New Roman";
}

TEST(FontMapLoad, GivesTheMapOrSaysThatMemoryRanOut) {
  bool struck = true;
  for (size_t n = 1; struck; n = NextInFontMap(n)) {
    CFontMapper mapper(FontMapMode::ByFamily);
    const BErrorCode error = ErrorCodeOf([&] {
      const FailingAllocator allocator(n, Shortage::Once);
      mapper.LoadFromResource(OwnModule(), kFontMapId, kFontMapType);
      struck = allocator.HasStruck();
    });
    ASSERT_TRUE(error == ErrOutOfMemory || KnowsTimes(mapper, FontMapMode::ByFamily)) << n;
  }
}

bool SharedMapRecovers(FontMapMode mode) {
  for (size_t n = 1;; n = NextInFontMap(n)) {
    const BErrorCode error = ErrorCodeOf([&] {
      const FailingAllocator allocator(n, Shortage::Lasting);
      SharedFontMapper(mode);
    });
    if (error != ErrOutOfMemory) return n > 1 && KnowsTimes(SharedFontMapper(mode), mode);
  }
}

TEST(FontMapDeathTest, IsTriedAgainAfterEachLoadThatFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // A new process, where no map is loaded yet.
  for (const FontMapMode mode : {FontMapMode::ByFamily, FontMapMode::ByPostScript}) {
    EXPECT_EXIT(std::exit(SharedMapRecovers(mode) ? 0 : 1), testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace stratify
